// Scene-file reading of axis locks: [x, y, z] as three booleans, or {"x": bool, "y": bool, "z": bool}.
#pragma once

#include "engine/physics/BodyDesc.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

template <>
struct FieldTraits<AxisLock> : PlainCopy<AxisLock> {
    [[nodiscard]] static std::optional<std::string> Read(AxisLock& v, const nlohmann::json& j, ReadContext&);
};

}  // namespace engine
