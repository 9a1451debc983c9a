/*
 * Works out which part of a texture a sprite shows, in pixels or as uv bounds, and reads sprites
 * from JSON, taking a rect without positive width and height as the whole texture.
 */
#include "engine/ui/Sprite.h"
#include "engine/reflect/AssetField.h"

#include <nlohmann/json.hpp>

namespace engine {

Rect Sprite::pixelRect() const {
    if (rect.width > 0 && rect.height > 0) return rect;
    if (!texture) return {};
    return {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

void Sprite::Uvs(Vector2& uvMin, Vector2& uvMax) const {
    uvMin = {0, 0};
    uvMax = {1, 1};
    if (!texture || texture->width() <= 0 || texture->height() <= 0 || rect.width <= 0 || rect.height <= 0)
        return;
    const Vector2 size(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    // A 32 x 32 rect at (64, 0) in a 128 x 64 texture gives (0.5, 0) to (0.75, 0.5).
    uvMin = rect.min() / size;
    uvMax = rect.max() / size;
}

std::optional<std::string> FieldTraits<Sprite>::Read(Sprite& v, const nlohmann::json& j, ReadContext& ctx) {
    // Starting from defaults makes null an empty sprite and keeps an old rect or border from
    // surviving when its key is absent.
    v = Sprite{};
    if (j.is_null()) return std::nullopt;
    if (!j.is_object() || !j.contains("asset"))
        return detail::Mismatch("{\"asset\": path, \"rect\": [x, y, w, h]}", j);
    // A misspelt key is reported as an error instead of being silently ignored.
    for (const auto& [key, value] : j.items()) {
        if (key != "asset" && key != "rect" && key != "border")
            return "unknown key \"" + key + "\" in a sprite";
    }
    if (auto error = FieldTraits<std::shared_ptr<Texture>>::Read(v.texture, j, ctx)) return error;
    if (j.contains("rect")) {
        if (auto error = FieldTraits<Rect>::Read(v.rect, j["rect"], ctx)) return "rect: " + *error;
    }
    if (j.contains("border")) {
        if (auto error = FieldTraits<Vector4>::Read(v.border, j["border"], ctx)) return "border: " + *error;
    }
    return std::nullopt;
}

}  // namespace engine
