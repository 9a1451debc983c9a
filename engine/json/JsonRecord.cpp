/*
 * Writes JSON values as compact text and widens floats so that they keep their short decimal form.
 */
#include "engine/json/JsonRecord.h"

#include <system_error>

#include "engine/core/FloatText.h"

namespace engine::json_detail {

std::string DumpCompact(const Ordered& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

double WidenFloat(float value) {
    if (!std::isfinite(value)) return static_cast<double>(value);
    char text[32];
    const auto written = std::to_chars(text, text + sizeof(text), value);
    double wide = 0.0;
    // 0.1f becomes the text 0.1 and then the double 0.1; a plain cast would give
    // 0.10000000149011612.
    const auto read = FromChars(text, written.ptr, wide);
    if (written.ec != std::errc() || read.ec != std::errc()) return static_cast<double>(value);
    return wide;
}

}  // namespace engine::json_detail
