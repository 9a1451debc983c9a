/*
 * Turns an image's settings into textured quads for the current frame. Populate takes the target
 * rectangle from the writer and the uv range from the sprite, then picks one of three paths: a
 * single whole quad, a single cropped quad for a fill, or nine quads through PopulateSliced.
 * Colour and texture are passed along with every quad. No state is kept between calls, so a
 * changed field shows at the next Populate.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/reflect/Registry.h"
#include "engine/ui/UiQuadWriter.h"

namespace engine {

// Registers "Image" (name, fields, methods); called by RegisterEngineTypes().
void RegisterImage() {
    Register<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

void Image::Populate(UiQuadWriter& out) {
    const Rect r = out.rect();
    Vector2 uvMin, uvMax;
    sprite.Uvs(uvMin, uvMax);
    const std::shared_ptr<Texture>& texture = sprite.texture;

    // Sliced without a sprite or without a border falls through to the whole quad below.
    if (type == ImageType::Sliced && sprite && sprite.border != Vector4(0, 0, 0, 0)) {
        PopulateSliced(out, uvMin, uvMax);
        return;
    }
    if (type != ImageType::Filled) {
        out.Add(r, uvMin, uvMax, color, texture);
        return;
    }
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    // An empty bar adds no quad at all.
    if (amount <= 0) return;
    Rect part = r;
    Vector2 partMin = uvMin, partMax = uvMax;
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    const float length = (axis == 0 ? r.width : r.height) * amount;
    // Rectangle and uv are cut by the same fraction, so the picture is cropped rather than
    // squeezed.
    const float uvLength = (uvMax[axis] - uvMin[axis]) * amount;
    // Any value other than 0 counts as the right or top end.
    if (fillOrigin == 0) {
        (axis == 0 ? part.width : part.height) = length;
        partMax[axis] = uvMin[axis] + uvLength;
    } else {
        if (axis == 0) {
            // The far edge stays put: a bar from x 0 to 200 at amount 0.25 becomes x 150, width
            // 50, showing the last quarter of the uv range.
            part.x = r.xMax() - length;
            part.width = length;
        } else {
            part.y = r.yMax() - length;
            part.height = length;
        }
        partMin[axis] = uvMax[axis] - uvLength;
    }
    out.Add(part, partMin, partMax, color, texture);
}

void Image::PopulateSliced(UiQuadWriter& out, const Vector2& uvMin, const Vector2& uvMax) {
    const Rect r = out.rect();
    const Rect pixels = sprite.pixelRect();
    // A zero or negative multiplier counts as 1, which also avoids dividing by zero.
    const float multiplier = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f;
    // Border in interface units, shrunk to fit a rectangle smaller than the two borders.
    Vector4 border = sprite.border / multiplier;
    // Border components run left, bottom, right, top.
    const float across = border.x + border.z, up = border.y + border.w;
    // Borders of 30 and 30 in a width of 40 become 20 and 20: they meet and the middle column has
    // no width. Each axis shrinks on its own.
    if (across > r.width && across > 0) {
        border.x *= r.width / across;
        border.z *= r.width / across;
    }
    if (up > r.height && up > 0) {
        border.y *= r.height / up;
        border.w *= r.height / up;
    }
    const float xs[4] = {r.xMin(), r.xMin() + border.x, r.xMax() - border.z, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + border.y, r.yMax() - border.w, r.yMax()};
    const Vector2 uvSize = uvMax - uvMin;
    // The uv cuts use the sprite's unshrunk border, so a reduced corner still shows its full
    // picture. With uv 0 to 0.5 over 64 pixels, a border of 16 cuts at 0.125.
    const float us[4] = {uvMin.x, uvMin.x + uvSize.x * sprite.border.x / pixels.width,
                         uvMax.x - uvSize.x * sprite.border.z / pixels.width, uvMax.x};
    const float vs[4] = {uvMin.y, uvMin.y + uvSize.y * sprite.border.y / pixels.height,
                         uvMax.y - uvSize.y * sprite.border.w / pixels.height, uvMax.y};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Neighbouring cells share the same edge values, so no gap opens between them.
            const Rect cell = Rect::MinMax({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]});
            out.Add(cell, {us[column], vs[row]}, {us[column + 1], vs[row + 1]}, color, sprite.texture);
        }
    }
}

}  // namespace engine
