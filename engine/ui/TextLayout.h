// Lays a UTF-8 text out in a rectangle with a font: lines (wrapped at spaces, or between Chinese
// characters), alignment, and one quad per visible glyph.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/reflect/EnumNames.h"
#include "engine/ui/Rect.h"

namespace engine {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <>
struct EnumNames<TextAnchor> {
    static constexpr std::string_view names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                 "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                 "LowerLeft",  "LowerCenter",  "LowerRight"};
};

// Wrap breaks lines that would run past the rectangle's width; Overflow lets them run on.
enum class HorizontalWrapMode { Wrap, Overflow };
template <>
struct EnumNames<HorizontalWrapMode> {
    static constexpr std::string_view names[] = {"Wrap", "Overflow"};
};

// Truncate drops the lines that do not fit the rectangle's height; Overflow keeps them all.
enum class VerticalWrapMode { Truncate, Overflow };
template <>
struct EnumNames<VerticalWrapMode> {
    static constexpr std::string_view names[] = {"Truncate", "Overflow"};
};

struct TextSettings {
    int fontSize = 14;  // interface units (the em size)
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    float pixelsPerUnit = 1;  // glyphs are rasterised at fontSize × this many pixels
};

// A visible glyph: its quad in the rectangle's space and its bitmap in the font's atlas (pixels, rows
// from the top).
struct LaidGlyph {
    Rect rect;
    char32_t character = 0;
    int face = 0;
    int line = 0;
    int atlasX = 0, atlasY = 0, width = 0, height = 0;
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;
    int lineCount = 0;
    Vector2 size{0, 0};  // widest line and the lines' height, in interface units
};

class TextLayout {
public:
    static void Build(Font& font, std::string_view text, const Rect& rect, const TextSettings& settings,
                      TextLayoutResult& out);
    // Invalid bytes become U+FFFD.
    static void DecodeUtf8(std::string_view text, std::vector<char32_t>& out);
    // Characters a line may break before or after without a space (Chinese, Japanese, Korean).
    static bool BreaksAnywhere(char32_t character);
};

}  // namespace engine
