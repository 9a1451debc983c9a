// Text layout with the real fonts (DejaVu Sans, and WenQuanYi Micro Hei for Chinese): glyph quads,
// the fallback face, wrapping, alignment and truncation, and labels in the draw list.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace uitest {
namespace {

using engine::Font;
using engine::LaidGlyph;
using engine::Rect;
using engine::TextAnchor;
using engine::TextLayout;
using engine::TextLayoutResult;
using engine::TextSettings;

// Checks text layout from three sides: directly, through a fixture that lays strings out with the
// default font, on fonts loaded fresh from bytes, and through a label in a loaded scene. Most
// tests call Lay with a rectangle and the settings from Size, then read the glyph list, line count
// and block size it returns. Glyph rectangles are in layout units with y growing upward, while a
// glyph's width, height and atlas position are in bitmap pixels. Expected sizes are fractions of
// the font size with tolerances, so another font file would shift them.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the font
        // without checking it again.
        font = Font::Default();
        ASSERT_TRUE(font) << "fonts/DejaVuSans.ttf should come from the build's assets-extra folder";
        ASSERT_EQ(font->faceCount(), 2u) << "the Chinese fallback face is missing";
    }
    TextLayoutResult Lay(std::string_view text, const Rect& rect, TextSettings settings = {}) {
        TextLayoutResult result;
        TextLayout::Build(*font, text, rect, settings, result);
        return result;
    }
    static TextSettings Size(int fontSize, TextAnchor alignment = TextAnchor::UpperLeft) {
        TextSettings settings;
        settings.fontSize = fontSize;
        settings.alignment = alignment;
        return settings;
    }
    std::shared_ptr<Font> font;
};

// The Chinese face is megabytes: a font reads it only once a character is in none of its own faces.
TEST(FontFallback, TheChineseFaceIsReadOnlyWhenACharacterNeedsIt) {
    // Loading separate fonts from the bytes gives each its own count of faces read, whatever
    // characters other tests have already looked up in the default font.
    const auto bytes = engine::Assets::ReadBytes("fonts/DejaVuSans.ttf");
    ASSERT_TRUE(bytes);
    const auto latin = engine::AssetLoader<Font>::Load(*bytes, "fonts/DejaVuSans.ttf");
    ASSERT_TRUE(latin);
    EXPECT_EQ(latin->facesRead(), 1u);
    EXPECT_EQ(latin->FaceFor(U'A'), 0);
    // Fetching a glyph and kerning a pair must also stay within the main face, hence the second
    // check of the count below.
    latin->GetGlyph(U'A', 24);
    EXPECT_LT(latin->Kerning(U'A', U'V', 24), 0);
    EXPECT_EQ(latin->facesRead(), 1u);
    EXPECT_EQ(latin->FaceFor(U'\u4e2d'), 1);  // 中
    EXPECT_EQ(latin->facesRead(), 2u);

    const auto counted = engine::AssetLoader<Font>::Load(*bytes, "fonts/DejaVuSans.ttf");
    ASSERT_TRUE(counted);
    // The fallback is counted before any character has needed it, and asking for the count must
    // not stop the later lookup from finding it.
    EXPECT_EQ(counted->faceCount(), 2u);
    EXPECT_EQ(counted->FaceFor(U'\u4e2d'), 1);
    // A character no face has reads every fallback once and is still found nowhere.
    const auto missing = engine::AssetLoader<Font>::Load(*bytes, "fonts/DejaVuSans.ttf");
    ASSERT_TRUE(missing);
    // U+1FFFF is a Unicode noncharacter, so no font is expected to map it.
    EXPECT_EQ(missing->FaceFor(U'\U0001FFFF'), -1);
    EXPECT_EQ(missing->facesRead(), 2u);
    EXPECT_EQ(missing->FaceFor(U'\U0001FFFF'), -1);
}

// Joins the characters in glyph order. Spaces and line breaks have no quad, so they are missing
// from the string.
std::u32string Characters(const TextLayoutResult& result) {
    std::u32string text;
    for (const LaidGlyph& glyph : result.glyphs) text += glyph.character;
    return text;
}

TEST_F(TextLayoutTest, LatinLabelGivesOneQuadPerVisibleGlyph) {
    const Rect rect{0, 0, 400, 60};
    const auto laid = Lay("Level 12", rect, Size(40));
    EXPECT_EQ(Characters(laid), U"Level12") << "the space has no quad";
    EXPECT_EQ(laid.lineCount, 1);
    // Starting at -1, left of the rectangle's edge at 0, lets the first glyph pass the
    // left-to-right check.
    float lastLeft = -1, baselineBottom = 0;
    for (const LaidGlyph& glyph : laid.glyphs) {
        EXPECT_EQ(glyph.face, 0) << "Latin comes from the main face";
        EXPECT_GT(glyph.rect.x, lastLeft) << "left to right";
        lastLeft = glyph.rect.x;
        EXPECT_GE(glyph.rect.x, rect.xMin());
        EXPECT_LE(glyph.rect.xMax(), rect.xMax());
        EXPECT_LE(glyph.rect.yMax(), rect.yMax() + 0.01f);
        EXPECT_GT(glyph.width, 0);
        EXPECT_GT(glyph.height, 0);
        // The flat foot of the L stands for the baseline; the one-unit tolerance below leaves room
        // for round letters that dip slightly under it.
        if (glyph.character == U'L') baselineBottom = glyph.rect.y;
    }
    // No descenders: every glyph stands on the baseline, the face's ascent (0.93 em) below the top.
    for (const LaidGlyph& glyph : laid.glyphs) EXPECT_NEAR(glyph.rect.y, baselineBottom, 1.0f);
    EXPECT_NEAR(rect.yMax() - baselineBottom, font->LineMetrics(40).ascent, 1.0f);
    EXPECT_NEAR(font->LineMetrics(40).ascent, 40 * 0.93f, 1.0f);
    // Capital L is about 0.73 em tall; the whole label is about 4 em wide.
    EXPECT_NEAR(laid.glyphs[0].rect.height, 40 * 0.73f, 2.0f);
    EXPECT_NEAR(laid.size.x, 160, 25);
}

TEST_F(TextLayoutTest, ChineseComesFromTheFallbackFace) {
    EXPECT_EQ(font->FaceFor(U'L'), 0);
    EXPECT_EQ(font->FaceFor(U'关'), 1);
    const auto laid = Lay("关卡", {0, 0, 400, 60}, Size(40));
    ASSERT_EQ(laid.glyphs.size(), 2u);
    EXPECT_EQ(Characters(laid), U"关卡");
    for (const LaidGlyph& glyph : laid.glyphs) {
        EXPECT_EQ(glyph.face, 1);
        EXPECT_GT(glyph.rect.width, 25);  // full-width characters, close to one em
        EXPECT_LE(glyph.rect.width, 42);
    }
    EXPECT_NEAR(laid.size.x, 80, 4) << "each advances one em";
    // Mixed text draws each character from the face that has it.
    const auto mixed = Lay("第12关", {0, 0, 400, 60}, Size(40));
    std::vector<int> faces;
    for (const LaidGlyph& glyph : mixed.glyphs) faces.push_back(glyph.face);
    EXPECT_EQ(faces, (std::vector<int>{1, 0, 0, 1}));
}

TEST_F(TextLayoutTest, LinesWrapAtSpacesThenAnywhereInChinese) {
    TextSettings overflow = Size(30);
    overflow.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    // With overflow on, the width of 10 is ignored, so this measures "one two" on a single line.
    const float twoWords = Lay("one two", {0, 0, 10, 100}, overflow).size.x;
    EXPECT_EQ(Lay("one two three", {0, 0, 10, 100}, overflow).lineCount, 1) << "overflow never wraps";

    // Two spare units hold the first two words but not the third, which forces exactly one break.
    const auto wrapped = Lay("one two three", {0, 0, twoWords + 2, 200}, Size(30));
    ASSERT_EQ(wrapped.lineCount, 2);
    // Lines are numbered from 0, so this finds the first glyph of the second line.
    const auto t = std::find_if(wrapped.glyphs.begin(), wrapped.glyphs.end(),
                                [](const LaidGlyph& g) { return g.line == 1; });
    ASSERT_NE(t, wrapped.glyphs.end());
    EXPECT_EQ(t->character, U't') << "\"three\" starts the second line";
    EXPECT_LT(t->rect.x, 5) << "at the left edge, with no space before it";
    // The block is as wide as its widest line, and the space at the break adds nothing to it.
    EXPECT_NEAR(wrapped.size.x, twoWords, 0.5f);

    // A word longer than the line breaks between letters; Chinese breaks between characters.
    EXPECT_GE(Lay("Chainshot", {0, 0, 60, 400}, Size(30)).lineCount, 3);
    // At 30 units a character, 75 holds two (60) but not three (90), so six characters make three
    // lines.
    const auto chinese = Lay("关卡关卡关卡", {0, 0, 75, 400}, Size(30));
    EXPECT_EQ(chinese.lineCount, 3);
    for (const LaidGlyph& glyph : chinese.glyphs) EXPECT_LE(glyph.rect.xMax(), 75.5f);

    // Explicit new lines.
    const auto lines = Lay("a\nb\r\nc", {0, 0, 400, 400}, Size(30));
    EXPECT_EQ(lines.lineCount, 3);
    EXPECT_EQ(Characters(lines), U"abc");
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockAndTruncateDropsLines) {
    // The rectangle is centred on the origin, so centred text should have its middle near (0, 0).
    const Rect rect{-100, -50, 200, 100};
    // Gives the box around the glyph quads themselves, not the line box. The extreme starting
    // values are replaced by the first glyph; with no glyphs the box would come out inverted.
    auto bounds = [](const TextLayoutResult& laid) {
        float low = 1e9f, high = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const LaidGlyph& g : laid.glyphs) {
            low = std::min(low, g.rect.xMin());
            high = std::max(high, g.rect.xMax());
            bottom = std::min(bottom, g.rect.yMin());
            top = std::max(top, g.rect.yMax());
        }
        return Rect::MinMax({low, bottom}, {high, top});
    };
    const Rect centred = bounds(Lay("OK", rect, Size(30, TextAnchor::MiddleCenter)));
    EXPECT_NEAR(centred.center().x, 0, 2);
    EXPECT_NEAR(centred.center().y, 0, 4);
    const Rect lowerRight = bounds(Lay("OK", rect, Size(30, TextAnchor::LowerRight)));
    EXPECT_NEAR(lowerRight.xMax(), 100, 3);
    EXPECT_LT(lowerRight.yMin(), -35);
    const Rect upperLeft = bounds(Lay("OK", rect, Size(30, TextAnchor::UpperLeft)));
    EXPECT_NEAR(upperLeft.xMin(), -100, 3);
    // Capitals start below the top edge: ascent 0.93 × 30 is about 28 and cap height about 22,
    // which puts their top near 50 - 6 = 44.
    EXPECT_GT(upperLeft.yMax(), 40);

    TextSettings truncate = Size(30);
    truncate.verticalOverflow = engine::VerticalWrapMode::Truncate;
    // One line of size 30 fits in a height of 50 but two do not, and lineCount counts only the
    // lines kept.
    EXPECT_EQ(Lay("a\nb\nc", {0, 0, 200, 50}, truncate).lineCount, 1);
    EXPECT_EQ(Lay("a\nb\nc", {0, 0, 200, 50}, Size(30)).lineCount, 3) << "overflow keeps them";
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedAtTheCanvasPixelSize) {
    TextSettings sharp = Size(20);
    sharp.pixelsPerUnit = 2;
    const auto units = Lay("H", {0, 0, 100, 50}, Size(20));
    const auto pixels = Lay("H", {0, 0, 100, 50}, sharp);
    ASSERT_EQ(units.glyphs.size(), 1u);
    ASSERT_EQ(pixels.glyphs.size(), 1u);
    // Doubling the pixels per unit doubles the bitmap, while the rectangle stays in canvas units.
    EXPECT_NEAR(pixels.glyphs[0].height, 2 * units.glyphs[0].height, 2) << "twice the bitmap";
    EXPECT_NEAR(pixels.glyphs[0].rect.height, units.glyphs[0].rect.height, 1)
        << "the same size on the canvas";

    // The atlas holds the glyph's coverage as alpha over white.
    engine::Texture& atlas = *font->atlas().texture();
    const LaidGlyph& g = pixels.glyphs[0];
    // Averaging alpha over the glyph's own atlas area shows that the bitmap was really written
    // there.
    float coverage = 0;
    for (int y = g.atlasY; y < g.atlasY + g.height; ++y) {
        for (int x = g.atlasX; x < g.atlasX + g.width; ++x) coverage += atlas.GetPixel(x, y).a;
    }
    EXPECT_GT(coverage / static_cast<float>(g.width * g.height), 0.2f);
    // Red is full even at the corner pixel, whatever its coverage, because only alpha carries the
    // shape.
    EXPECT_EQ(atlas.GetPixel(g.atlasX, g.atlasY).r, 1);
}

TEST_F(TextLayoutTest, BadUtf8BecomesReplacementCharacters) {
    std::vector<char32_t> decoded;
    // 0xFF can never start a UTF-8 sequence and gives one replacement. E5 85 is a three-byte
    // sequence cut short, and gives one for the pair, not one per byte.
    TextLayout::DecodeUtf8("a\xFF\xE5\x85", decoded);
    EXPECT_EQ(decoded, (std::vector<char32_t>{U'a', 0xFFFD, 0xFFFD}));
    // The same vector is passed again, so decoding must replace its old contents. E5 85 B3 is the
    // complete form of the sequence cut short above.
    TextLayout::DecodeUtf8("\xE5\x85\xB3!", decoded);
    EXPECT_EQ(decoded, (std::vector<char32_t>{U'关', U'!'}));
}

TEST_F(UiTest, LabelDrawsItsGlyphsFromTheAtlas) {
    ASSERT_TRUE(Load(CanvasScene(R"({"name": "Stage", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [300, 80]}},
        {"type": "Text", "fields": {"text": "STAGE 3", "fontSize": 40, "alignment": "MiddleCenter",
          "color": [1, 1, 0, 1]}}]})")));
    engine::UiDrawList list;
    list.Build(world);
    // Five letters and a digit; the space adds no quad.
    ASSERT_EQ(list.quads.size(), 6u);
    auto* text = Get<engine::Text>("Canvas/Stage");
    ASSERT_TRUE(text && text->ResolvedFont());
    for (const auto& quad : list.quads) {
        EXPECT_EQ(quad.texture, text->ResolvedFont()->atlas().texture());
        EXPECT_EQ(quad.color.b, 0);
        // The box spans 360 ± 150, that is 210 to 510.
        EXPECT_GT(quad.corners[0].x, 210);  // inside the label's 300-wide box around x 360
        EXPECT_LT(quad.corners[2].x, 510);
    }
    // The text is written straight into the field, and the next Build must pick it up. Build also
    // starts the list afresh, or the count would be 9.
    text->text = "关卡 3";
    list.Build(world);
    EXPECT_EQ(list.quads.size(), 3u) << "the layout follows the new text";
}

}  // namespace
}  // namespace uitest
