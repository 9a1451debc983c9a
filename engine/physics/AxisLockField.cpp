/*
 * Reads an axis lock from a JSON array or object, and refuses any other kind of value with an
 * error text. Both forms leave the target untouched when they fail.
 */
#include "engine/physics/AxisLockField.h"

#include <nlohmann/json.hpp>

namespace engine {

std::optional<std::string> FieldTraits<AxisLock>::Read(AxisLock& v, const nlohmann::json& j, ReadContext&) {
    bool* axes[3] = {&v.x, &v.y, &v.z};
    if (j.is_array()) {
        if (j.size() != 3) return detail::Mismatch("[x, y, z] as three booleans", j);
        // All three elements are checked before the first write, so [true, false, 1] changes
        // nothing.
        for (size_t i = 0; i < 3; ++i) {
            if (!j[i].is_boolean()) return detail::Mismatch("[x, y, z] as three booleans", j);
        }
        for (size_t i = 0; i < 3; ++i) *axes[i] = j[i].get<bool>();
        return std::nullopt;
    }
    if (j.is_object()) {
        // Starts with every axis free, so {"y": true} also clears x and z instead of keeping their
        // old values.
        AxisLock read;
        bool* readAxes[3] = {&read.x, &read.y, &read.z};
        const char* names[3] = {"x", "y", "z"};
        for (const auto& item : j.items()) {
            int axis = -1;
            for (int i = 0; i < 3; ++i) {
                if (item.key() == names[i]) axis = i;
            }
            if (axis < 0) return "unknown axis \"" + item.key() + "\" (x, y or z)";
            if (!item.value().is_boolean())
                return detail::Mismatch("true or false for " + item.key(), item.value());
            *readAxes[axis] = item.value().get<bool>();
        }
        v = read;
        return std::nullopt;
    }
    return detail::Mismatch("[x, y, z] as three booleans or {\"x\": true, ...}", j);
}

}  // namespace engine
