// A picture for an interface image: a texture and, optionally, the part of it to show.
#pragma once

#include <memory>

#include "engine/reflect/FieldTraits.h"
#include "engine/render/Texture.h"
#include "engine/ui/Rect.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture> texture;
    // The part shown, in texture pixels from the bottom left; an empty rect shows the whole texture.
    Rect rect;
    // Edges kept unstretched by a sliced image, in pixels: left, bottom, right, top.
    Vector4 border{0, 0, 0, 0};

    static Sprite Of(std::shared_ptr<Texture> texture) {
        return Sprite{std::move(texture), {}, {0, 0, 0, 0}};
    }
    explicit operator bool() const { return texture != nullptr; }
    // The shown part in pixels (the whole texture for an empty rect).
    Rect pixelRect() const;
    // The shown part as uv bounds, (0, 0) at the bottom left.
    void Uvs(Vector2& uvMin, Vector2& uvMax) const;
};

// In scene files: null, {"asset": "textures/x.png"}, optionally with "rect": [x, y, w, h] and
// "border": [left, bottom, right, top] in pixels.
template <>
struct FieldTraits<Sprite> : PlainCopy<Sprite> {
    [[nodiscard]] static std::optional<std::string> Read(Sprite& v, const nlohmann::json& j,
                                                         ReadContext& ctx);
};

}  // namespace engine
