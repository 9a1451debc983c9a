/*
 * Reads a JSON value into an Argument and prints an Argument as text, where `kind` alone decides
 * which field is printed.
 */
#include "engine/scene/Argument.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/json/JsonCheck.h"

namespace engine {

std::optional<Argument> Argument::FromJson(const nlohmann::json& value) {
    if (value.is_null()) return Argument::None();
    if (value.is_boolean()) return Argument::Bool(value.get<bool>());
    // This test comes before is_number, which also accepts integers: 3 becomes an Int, while 3.0
    // falls through to Float.
    if (value.is_number_integer()) {
        int v = 0;
        if (ReadJson(value, v)) return std::nullopt;
        return Argument::Int(v);
    }
    if (value.is_number()) {
        float v = 0;
        if (ReadJson(value, v)) return std::nullopt;
        return Argument::Float(v);
    }
    if (value.is_string()) return Argument::String(value.get<std::string>());
    return std::nullopt;
}

std::string Argument::ToString() const {
    switch (kind) {
        case ArgumentKind::None:
            return "";
        case ArgumentKind::Int:
            return std::to_string(intValue);
        case ArgumentKind::Float: {
            char text[32];
            // %g keeps six significant digits, so 0.5 prints as "0.5" and 1234567 as
            // "1.23457e+06".
            std::snprintf(text, sizeof text, "%g", floatValue);
            return text;
        }
        case ArgumentKind::Bool:
            return boolValue ? "true" : "false";
        case ArgumentKind::String:
            return stringValue;
    }
    return "";
}

}  // namespace engine
