#include "engine/json/JsonRecord.h"

#include <exception>
#include <system_error>

namespace engine::json_detail {

std::optional<Ordered> ParseText(std::string_view text, std::string& error) {
    try {
        return Ordered::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // Drop the library's "[json.exception.parse_error.101] " prefix; keep the position and reason.
        std::string_view what = e.what();
        if (what.starts_with('[')) {
            const size_t close = what.find("] ");
            if (close != std::string_view::npos) what.remove_prefix(close + 2);
        }
        error = "malformed JSON: " + std::string(what);
    } catch (const std::exception& e) {
        error = std::string("cannot parse JSON: ") + e.what();
    }
    return std::nullopt;
}

std::string DumpCompact(const Ordered& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

double WidenFloat(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char text[32];
    const auto written = std::to_chars(text, text + sizeof(text), value);
    double wide = 0.0;
    const auto read = std::from_chars(text, written.ptr, wide);
    if (written.ec != std::errc() || read.ec != std::errc()) return static_cast<double>(value);
    return wide;
}

}  // namespace engine::json_detail
