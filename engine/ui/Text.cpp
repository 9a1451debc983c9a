/*
 * Draws a string as one textured quad per visible glyph. Populate asks Layout for the placed
 * glyphs and turns their atlas positions into uvs. Layout rebuilds only when Matches finds a
 * difference from key_, the copy of the inputs behind layout_, so any new input to the layout must
 * be added to both the key and the comparison.
 */
#include "engine/ui/Text.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuadWriter.h"

namespace engine {

// Registers "Text" (name, fields, methods); called by RegisterEngineTypes().
void RegisterText() {
    Register<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("lineSpacing", &Text::lineSpacing);
}

Font* Text::ResolvedFont() {
    if (font) return font.get();
    if (!defaultFont_) defaultFont_ = Font::Default();
    // The default font is tried again on each call while it is missing, but the error is logged
    // once per label.
    if (!defaultFont_ && !reportedNoFont_) {
        reportedNoFont_ = true;
        Log::Error("Text: \"" + gameObject().name() + "\" has no font and the default font is missing");
    }
    return defaultFont_.get();
}

bool Text::Matches(const Rect& rect, const TextSettings& settings, const Font* used) const {
    const TextSettings& k = key_.settings;
    // A change in Font::ClearCount() means an atlas was emptied, so stored atlas positions may no
    // longer hold even if everything else is equal. The text comes last, so the cheaper
    // comparisons can settle the answer first.
    return laidOut_ && key_.font == used && key_.rect == rect && key_.clears == Font::ClearCount() &&
           k.fontSize == settings.fontSize && k.lineSpacing == settings.lineSpacing &&
           k.alignment == settings.alignment && k.horizontalOverflow == settings.horizontalOverflow &&
           k.verticalOverflow == settings.verticalOverflow && k.pixelsPerUnit == settings.pixelsPerUnit &&
           key_.text == text;
}

const TextLayoutResult& Text::Layout(const Rect& rect, float pixelsPerUnit) {
    Font* used = ResolvedFont();
    if (!used) {
        layout_ = {};
        // Forces a rebuild once a font is available again.
        laidOut_ = false;
        return layout_;
    }
    TextSettings settings;
    settings.fontSize = fontSize;
    settings.lineSpacing = lineSpacing;
    settings.alignment = alignment;
    settings.horizontalOverflow = horizontalOverflow;
    settings.verticalOverflow = verticalOverflow;
    settings.pixelsPerUnit = pixelsPerUnit;
    if (Matches(rect, settings, used)) return layout_;
    TextLayout::Build(*used, text, rect, settings, layout_);
    key_.text = text;
    key_.font = used;
    key_.settings = settings;
    key_.rect = rect;
    // Read after Build, so that clears made during the build itself do not make the fresh layout
    // look stale.
    key_.clears = Font::ClearCount();
    laidOut_ = true;
    return layout_;
}

void Text::Populate(UiQuadWriter& out) {
    if (text.empty()) return;
    const TextLayoutResult& laid = Layout(out.rect(), out.pixelsPerUnit());
    Font* used = ResolvedFont();
    // Layout returns an empty result without a font, and the pointer is needed below for the
    // atlas.
    if (!used || laid.glyphs.empty()) return;
    GlyphAtlas& atlas = used->atlas();
    const std::shared_ptr<Texture>& texture = atlas.texture();
    const float width = static_cast<float>(atlas.width()), height = static_cast<float>(atlas.height());
    for (const LaidGlyph& glyph : laid.glyphs) {
        // Atlas rows count from the top and uvs from the bottom, so v is flipped. In an atlas 256
        // high, a glyph 16 high at row 0 gets v from 0.9375 to 1.
        const Vector2 uvMin(static_cast<float>(glyph.atlasX) / width,
                            1.0f - static_cast<float>(glyph.atlasY + glyph.height) / height);
        const Vector2 uvMax(static_cast<float>(glyph.atlasX + glyph.width) / width,
                            1.0f - static_cast<float>(glyph.atlasY) / height);
        out.Add(glyph.rect, uvMin, uvMax, color, texture);
    }
}

}  // namespace engine
