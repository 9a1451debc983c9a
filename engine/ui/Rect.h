// An axis-aligned rectangle of interface space: x and y of its bottom-left corner, width and height.
#pragma once

#include "engine/core/Math.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included.
    bool Contains(const Vector2& point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
    static Rect MinMax(const Vector2& min, const Vector2& max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// In scene files: [x, y, width, height].
template <>
struct FieldTraits<Rect> : PlainCopy<Rect> {
    [[nodiscard]] static std::optional<std::string> Read(Rect& v, const nlohmann::json& j, ReadContext&) {
        return detail::ReadFloats(j, &v.x, 4, "[x, y, width, height]");
    }
};

}  // namespace engine
