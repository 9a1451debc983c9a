/*
 * Cuts a path at its slashes and joins the accepted names again, so that different spellings of
 * one asset give the same string.
 */
#include "engine/assets/AssetSource.h"

namespace engine {

std::optional<std::string> NormalAssetPath(std::string_view path) {
    if (path.empty() || path.front() == '/') return std::nullopt;
    std::string normal;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".") continue;
        // Refused rather than resolved: "a/../b" gives nullopt although it would end up inside the
        // assets.
        if (name == "..") return std::nullopt;
        for (char c : name) {
            // A backslash is a folder separator to Windows tools; a colon starts a drive ("C:").
            if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return std::nullopt;
        }
        if (!normal.empty()) normal += '/';
        normal += name;
    }
    // Reached with nothing collected for paths such as "." or "./".
    if (normal.empty()) return std::nullopt;
    return normal;
}

}  // namespace engine
