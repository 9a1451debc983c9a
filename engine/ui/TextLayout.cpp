/*
 * Turns UTF-8 text into positioned glyph quads. Build decodes the bytes to code points, and
 * LaidOut then fetches glyphs, splits them into lines, decides how many lines are kept and places
 * each glyph. Glyph metrics and line widths are in pixels, while the rectangle and the output
 * quads are in interface units, so values are divided by pixelsPerUnit on the way out. Fetching
 * glyphs can empty a font atlas, which is why LaidOut reports whether the clear count stayed the
 * same.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Font.h"

namespace engine {
namespace {

struct Item {
    char32_t character = 0;
    Font::Glyph glyph;
    float kern = 0;  // to the character before, when on the same line
};

struct Line {
    size_t begin = 0, end = 0;
    float width = 0;  // pixels, trailing spaces left out
};

bool BreaksAnywhere(char32_t c) {
    return TextLayout::BreaksAnywhere(c);
}

// U+3000 is also in the BreaksAnywhere ranges; counting it as a space lets it hang past the edge
// and be trimmed from the width.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u3000';
}

// The first item's kerning is left out, as it refers to a character on the line before. Advances
// 10, 10 and a trailing space of 4 measure 20 plus the kerning between the first two.
float LineWidth(const std::vector<Item>& items, size_t begin, size_t end) {
    while (end > begin && IsSpace(items[end - 1].character)) --end;
    float width = 0;
    for (size_t i = begin; i < end; ++i) width += (i > begin ? items[i].kern : 0) + items[i].glyph.advance;
    return width;
}

bool LaidOut(Font& font, const std::vector<char32_t>& characters, const Rect& rect,
             const TextSettings& settings, TextLayoutResult& out) {
    const uint64_t clears = Font::ClearCount();
    const float ppu = settings.pixelsPerUnit > 0 ? settings.pixelsPerUnit : 1.0f;
    // Font size 14 at 1.5 pixels per unit is rasterised at 21 pixels; the limits keep extreme
    // sizes within 1..512.
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(settings.fontSize) * ppu)), 1, 512);

    // Kept between calls to reuse their memory; the contents belong to the current call only.
    static std::vector<Item> items;
    static std::vector<Line> lines;
    items.clear();
    lines.clear();
    for (size_t i = 0; i < characters.size(); ++i) {
        Item item;
        item.character = characters[i];
        if (item.character != U'\n') {
            item.glyph = font.GetGlyph(item.character, pixelSize);
            if (i > 0 && characters[i - 1] != U'\n')
                item.kern = font.Kerning(characters[i - 1], item.character, pixelSize);
        }
        // Newlines get an item too, so item indices stay equal to character indices.
        items.push_back(item);
    }

    // Lines.
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    // The small slack keeps rounding errors from wrapping a line that fits exactly.
    const float maxWidth = rect.width * ppu + 0.01f;
    size_t begin = 0;
    size_t lastBreak = 0;  // a line may start here; 0 (or begin) for none
    float x = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const char32_t c = items[i].character;
        if (c == U'\n') {
            lines.push_back({begin, i, LineWidth(items, begin, i)});
            begin = i + 1;
            lastBreak = begin;
            x = 0;
            continue;
        }
        if (BreaksAnywhere(c) && i > begin) lastBreak = i;
        float step = (i > begin ? items[i].kern : 0) + items[i].glyph.advance;
        // Spaces never start a wrap, and the first character of a line is always accepted, so a
        // rectangle narrower than one glyph still makes progress. With letters 10 wide, a space of
        // 5 and room for 40, "aa bb" overflows at the last b (35 + 10) and breaks before the first
        // b.
        if (wrap && i > begin && !IsSpace(c) && x + step > maxWidth) {
            // A word longer than the line has no break point, so it is split right before the
            // character that overflowed.
            const size_t at = lastBreak > begin ? lastBreak : i;
            lines.push_back({begin, at, LineWidth(items, begin, at)});
            // What moved down starts the new line: measure it and find its own break points.
            begin = at;
            lastBreak = begin;
            x = 0;
            for (size_t k = begin; k < i; ++k) {
                const char32_t moved = items[k].character;
                if (BreaksAnywhere(moved) && k > begin) lastBreak = k;
                x += (k > begin ? items[k].kern : 0) + items[k].glyph.advance;
                if (IsSpace(moved) || BreaksAnywhere(moved)) lastBreak = k + 1;
            }
            if (BreaksAnywhere(c) && i > begin) lastBreak = i;
            // Measured again because the character may now be the first on its line, where kerning
            // does not count.
            step = (i > begin ? items[i].kern : 0) + items[i].glyph.advance;
        }
        x += step;
        if (IsSpace(c) || BreaksAnywhere(c)) lastBreak = i + 1;
    }
    // The last line has no newline to close it. Empty text therefore gives one empty line, and so
    // does the part after a final newline.
    lines.push_back({begin, items.size(), LineWidth(items, begin, items.size())});

    // Vertical placement, in pixels from the block's top.
    const Font::Metrics metrics = font.LineMetrics(pixelSize);
    const float lineHeight = metrics.lineHeight() * settings.lineSpacing;
    // Descent is negative below the baseline, so subtracting it adds height. With ascent 12,
    // descent -4 and line height 20, three lines take 16 + 2 * 20 = 56 pixels.
    const float firstHeight = metrics.ascent - metrics.descent;
    size_t kept = lines.size();
    if (settings.verticalOverflow == VerticalWrapMode::Truncate) {
        // Half a pixel of tolerance keeps a line that misses only by rounding. If even the first
        // line is too tall, none is kept.
        const float room = rect.height * ppu + 0.5f;
        kept = 0;
        while (kept < lines.size() && firstHeight + static_cast<float>(kept) * lineHeight <= room) ++kept;
    }
    // The check for zero also keeps the unsigned kept - 1 from wrapping around.
    const float blockHeight = kept > 0 ? firstHeight + static_cast<float>(kept - 1) * lineHeight : 0;
    const int anchor = static_cast<int>(settings.alignment);
    // The anchors are declared row by row in threes, so MiddleRight, 5, gives column 2 and row 1.
    // Reordering the enum would break this.
    const int column = anchor % 3, row = anchor / 3;
    float top = rect.yMax();  // units
    if (row == 1) top = rect.center().y + blockHeight / ppu * 0.5f;
    if (row == 2) top = rect.yMin() + blockHeight / ppu;

    out.glyphs.clear();
    out.lineCount = static_cast<int>(kept);
    float widest = 0;
    for (size_t l = 0; l < kept; ++l) {
        const Line& line = lines[l];
        widest = std::max(widest, line.width);
        // y grows upwards, so each further line lowers the baseline.
        const float baseline = top - (metrics.ascent + static_cast<float>(l) * lineHeight) / ppu;
        float penX = rect.xMin();
        if (column == 1) penX = rect.center().x - line.width / ppu * 0.5f;
        if (column == 2) penX = rect.xMax() - line.width / ppu;
        float pen = 0;  // pixels along the line
        for (size_t i = line.begin; i < line.end; ++i) {
            const Item& item = items[i];
            if (i > line.begin) pen += item.kern;
            const Font::Glyph& g = item.glyph;
            // Glyphs without a bitmap, such as spaces, get no quad but still advance the pen
            // below.
            if (g.width > 0 && g.height > 0) {
                LaidGlyph laid;
                laid.rect = {penX + (pen + g.left) / ppu,
                             baseline + (g.top - static_cast<float>(g.height)) / ppu,
                             static_cast<float>(g.width) / ppu, static_cast<float>(g.height) / ppu};
                laid.character = item.character;
                laid.face = g.face;
                laid.line = static_cast<int>(l);
                laid.atlasX = g.atlasX;
                laid.atlasY = g.atlasY;
                laid.width = g.width;
                laid.height = g.height;
                out.glyphs.push_back(laid);
            }
            pen += g.advance;
        }
    }
    out.size = {widest / ppu, blockHeight / ppu};
    // False means an atlas was cleared on the way, so glyphs fetched earlier may point at replaced
    // pixels.
    return Font::ClearCount() == clears;
}

}  // namespace

void TextLayout::Build(Font& font, std::string_view text, const Rect& rect, const TextSettings& settings,
                       TextLayoutResult& out) {
    static std::vector<char32_t> characters;
    DecodeUtf8(text, characters);
    // An atlas that filled up while laying out made the earlier glyphs stale: once more, on a fresh atlas.
    if (!LaidOut(font, characters, rect, settings, out)) LaidOut(font, characters, rect, settings, out);
}

void TextLayout::DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the number of continuation bytes and the top bits of the value; each
        // continuation adds six bits. E4 B8 AD goes from 4 to 0x138 to U+4E2D.
        int extra = 0;
        char32_t value = 0;
        if (lead < 0x80) {
            value = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            value = lead & 0x07;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        if (i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(U'\uFFFD');  // cut short at the end
            break;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            value = (value << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back(U'\uFFFD');
            // Skips only the lead byte, so a valid character right after it is still decoded: C3
            // followed by "a" gives U+FFFD and "a".
            ++i;
            continue;
        }
        out.push_back(value == U'\r' ? U'\n' : value);
        // Swallows the line feed of a CR LF pair, so "a\r\nb" has one line break instead of two.
        if (value == U'\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        i += static_cast<size_t>(extra) + 1;
    }
}

bool TextLayout::BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

}  // namespace engine
