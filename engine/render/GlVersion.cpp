/*
 * Parses by shrinking one string_view from the front: the ES prefix is tested, the text before the
 * first digit is dropped, then TakeNumber eats the major and the minor. The check and the
 * description work from the parsed struct alone, with no GL call.
 */
#include "engine/render/GlVersion.h"

namespace engine {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number at the front of text, which moves past it; nullopt when text does not start with a digit.
std::optional<int> TakeNumber(std::string_view& text) {
    if (text.empty() || !IsDigit(text.front())) return std::nullopt;
    int value = 0;
    while (!text.empty() && IsDigit(text.front())) {
        // Digits past this limit are consumed but not counted, so value stays under 1000000 and
        // cannot overflow.
        if (value < 100000) value = value * 10 + (text.front() - '0');
        text.remove_prefix(1);
    }
    return value;
}

}  // namespace

std::optional<GlVersion> ParseGlVersion(std::string_view text) {
    GlVersion version;
    constexpr std::string_view kEsPrefix = "OpenGL ES";
    // Must precede the scan for a digit, which removes the prefix.
    version.es = text.substr(0, kEsPrefix.size()) == kEsPrefix;
    while (!text.empty() && !IsDigit(text.front())) text.remove_prefix(1);
    const std::optional<int> major = TakeNumber(text);
    if (!major || text.empty() || text.front() != '.') return std::nullopt;
    text.remove_prefix(1);
    const std::optional<int> minor = TakeNumber(text);
    if (!minor) return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    return version;
}

bool DrawsGlEs3(const GlVersion& version) {
    const int needed = version.es ? 3 : 4;
    const int neededMinor = version.es ? 0 : 3;
    // A higher major passes whatever its minor; desktop 4.2 fails.
    return version.major > needed || (version.major == needed && version.minor >= neededMinor);
}

std::string Describe(const GlVersion& version) {
    return std::string(version.es ? "GL ES " : "desktop GL ") + std::to_string(version.major) + "." +
           std::to_string(version.minor);
}

}  // namespace engine
