// An interface text label: UTF-8 text in a font, size, colour and 9-way alignment, wrapped to its rectangle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// Without a font the label uses Font::Default(). The glyphs are rasterised at the canvas's pixel size,
// so they stay sharp at any screen size; the layout is made again only when something it depends on
// changes.
class Text : public Graphic {
public:
    std::string text;
    std::shared_ptr<Font> font;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    float lineSpacing = 1;

    // The font in use: the field's, else the default one; nullptr when neither can be loaded.
    Font* ResolvedFont();
    // The layout for this rectangle at this pixel density.
    const TextLayoutResult& Layout(const Rect& rect, float pixelsPerUnit);

    void Populate(UiQuadWriter& out) override;

private:
    struct Key {
        std::string text;
        const Font* font = nullptr;
        TextSettings settings;
        Rect rect;
        uint64_t clears = 0;
    };
    bool Matches(const Rect& rect, const TextSettings& settings, const Font* used) const;

    std::shared_ptr<Font> defaultFont_;
    bool reportedNoFont_ = false;
    bool laidOut_ = false;
    Key key_;
    TextLayoutResult layout_;
};

}  // namespace engine
