/*
 * Turns a single JSON value into a typed argument, and an argument into text; lists and objects
 * give nullopt.
 */
#include "engine/reflect/Argument.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {

std::optional<Argument> Argument::FromJson(const nlohmann::json& value) {
    if (value.is_null()) return Argument::None();
    if (value.is_boolean()) return Argument::Bool(value.get<bool>());
    // Must come before the general number test, which integers pass too: 3 becomes an Int, 3.0 a
    // Float.
    if (value.is_number_integer() || value.is_number_unsigned()) return Argument::Int(value.get<int>());
    if (value.is_number()) return Argument::Float(value.get<float>());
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
            // %g keeps six significant digits and drops trailing zeros: 2.50 gives "2.5" and 1.0
            // gives "1".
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
