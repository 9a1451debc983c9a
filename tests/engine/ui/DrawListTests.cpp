// What the interface hands the painter: quads in screen pixels, in draw order, with the groups' alpha;
// and how groups combine their alpha and switches down the tree.
#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace uitest {
namespace {

using engine::Color;
using engine::UiDrawList;
using engine::Vector2;

// A 100 × 50 image, its bottom-left corner at (x, y) of the screen, in a plain colour.
std::string ImageAt(const std::string& name, float x, float y, const std::string& color,
                    const std::string& children = "") {
    // With both anchors and the pivot at zero, anchoredPosition is the offset of the image's
    // bottom-left corner from that of its parent. The children text is pasted between the brackets
    // as it is, so a caller passing several must put the commas in.
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
          "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [100, 50]}},
        {"type": "Image", "fields": {"color": ")" +
           color + R"("}}], "children": [)" + children + "]}";
}

// The red channel names the quad in these tests.
std::vector<int> Reds(const UiDrawList& list) {
    std::vector<int> reds;
    // The colour is stored as a float, so 10 / 255 * 255 may come out just under 10. Rounding gets
    // the 10 of "#0A0000" back where a plain cast could give 9.
    for (const auto& quad : list.quads) reds.push_back(static_cast<int>(std::lround(quad.color.r * 255)));
    return reds;
}

TEST_F(UiTest, QuadsComeInCanvasOrderThenTreeOrder) {
    const std::string back = R"({"name": "Back", "components": [{"type": "RectTransform"}, {"type": "Canvas",
        "fields": {"sortingOrder": -1}}], "children": [)" +
                             ImageAt("B1", 0, 0, "#010000") + "," + ImageAt("B2", 0, 0, "#020000") + "]}";
    const std::string front =
        R"({"name": "Front", "components": [{"type": "RectTransform"}, {"type": "Canvas",
        "fields": {"sortingOrder": 5}}], "children": [)" +
        ImageAt("F", 0, 0, "#050000") + "]}";
    // Front is listed before Back, the reverse of their sorting orders, so the test fails if
    // canvases are drawn in scene order.
    ASSERT_TRUE(Load(CanvasScene(
        ImageAt("A", 0, 0, "#0A0000", ImageAt("A1", 0, 0, "#0B0000")) + "," + ImageAt("C", 0, 0, "#0C0000"),
        front + "," + back)));
    UiDrawList list;
    list.Build(world);
    // Later quads paint over earlier ones. Back gives 1 and 2, then the main canvas gives 10, 11
    // and 12, with parent A before its child A1 and both before the sibling C; Front's 5 comes
    // last.
    EXPECT_EQ(Reds(list), (std::vector<int>{1, 2, 10, 11, 12, 5}));

    // Inactive objects and disabled graphics draw nothing; sibling order decides within a parent.
    Object("Canvas/A/A1")->SetActive(false);
    Get<engine::Image>("Back/B1")->SetEnabled(false);
    Object("Canvas/C")->transform().SetAsFirstSibling();
    // The same list is built again, so Build has to replace the old quads and not add to them.
    list.Build(world);
    // B1 (1) and A1 (11) are gone, and C (12) now precedes A (10) because it became the first
    // sibling.
    EXPECT_EQ(Reds(list), (std::vector<int>{2, 12, 10, 5}));
}

TEST_F(UiTest, QuadsSitInScreenPixels) {
    ASSERT_TRUE(Load(CanvasScene(ImageAt("Bar", 10, 20, "#FFFFFF"))));
    UiDrawList list;
    list.Build(world);
    ASSERT_EQ(list.quads.size(), 1u);
    const auto& quad = list.quads[0];
    // Corners run bottom-left, bottom-right, top-right, top-left, with y pointing up. The 100 × 50
    // image at (10, 20) therefore ends at (110, 70).
    EXPECT_EQ(quad.corners[0], Vector2(10, 20));
    EXPECT_EQ(quad.corners[1], Vector2(110, 20));
    EXPECT_EQ(quad.corners[2], Vector2(110, 70));
    EXPECT_EQ(quad.corners[3], Vector2(10, 70));
    // An image without a sprite still draws, as a plain coloured quad with a null texture.
    EXPECT_EQ(quad.texture, nullptr);

    // A horizontal fill from the left shows the first part of the bar and of the picture; from the right
    // the last part.
    auto* image = Get<engine::Image>("Canvas/Bar");
    ASSERT_TRUE(image);
    image->sprite = engine::Sprite::Of(std::make_shared<engine::Texture>(8, 4));
    image->sprite.rect = {2, 0, 4, 4};  // the middle half of the picture
    image->type = engine::ImageType::Filled;
    // A quarter of the 100-pixel bar ends at x = 10 + 25 = 35. The sprite covers u from 2/8 to
    // 6/8, and a quarter of that half is 0.125, so u stops at 0.375. Position and picture are cut
    // by the same share, which keeps the picture from being squeezed.
    image->fillAmount = 0.25f;
    list.Build(world);
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(list.quads[0].corners[0], Vector2(10, 20));
    EXPECT_EQ(list.quads[0].corners[2], Vector2(35, 70));
    EXPECT_EQ(list.quads[0].uvMin, Vector2(0.25f, 0));
    EXPECT_EQ(list.quads[0].uvMax, Vector2(0.375f, 1));
    EXPECT_EQ(list.quads[0].texture, image->sprite.texture);
    // Filling from the right keeps the right edge at 110 and moves the left one to 110 - 25 = 85;
    // u then runs from 0.75 - 0.125 = 0.625.
    image->fillOrigin = 1;
    list.Build(world);
    EXPECT_EQ(list.quads[0].corners[0], Vector2(85, 20));
    EXPECT_EQ(list.quads[0].uvMin, Vector2(0.625f, 0));
    EXPECT_EQ(list.quads[0].uvMax, Vector2(0.75f, 1));
    image->fillAmount = 0;
    list.Build(world);
    // An empty fill must add no quad at all, not one of zero width.
    EXPECT_TRUE(list.quads.empty());
}

TEST_F(UiTest, SlicedImagesKeepTheirBorders) {
    ASSERT_TRUE(Load(CanvasScene(ImageAt("Panel", 0, 0, "#FFFFFF"))));
    auto* image = Get<engine::Image>("Canvas/Panel");
    ASSERT_TRUE(image);
    image->sprite = engine::Sprite::Of(std::make_shared<engine::Texture>(16, 16));
    // Borders are in texture pixels: 4 of 16 gives the 0.25 in the uv checks below, and the corner
    // pieces are drawn 4 pixels wide and high whatever the size of the panel.
    image->sprite.border = {4, 4, 4, 4};
    image->type = engine::ImageType::Sliced;
    UiDrawList list;
    list.Build(world);
    // The pieces form a 3 × 3 grid from the bottom-left. Only 0, 4 and 8 are checked, which are
    // the diagonal, so the test leaves open whether the grid runs by rows or by columns.
    ASSERT_EQ(list.quads.size(), 9u);
    EXPECT_EQ(list.quads[0].corners[2], Vector2(4, 4));  // bottom-left corner piece, 4 × 4
    EXPECT_EQ(list.quads[0].uvMax, Vector2(0.25f, 0.25f));
    EXPECT_EQ(list.quads[4].corners[0], Vector2(4, 4));  // the middle stretches
    // The middle takes what the borders leave: 100 - 4 = 96 across and 50 - 4 = 46 up.
    EXPECT_EQ(list.quads[4].corners[2], Vector2(96, 46));
    EXPECT_EQ(list.quads[8].corners[0], Vector2(96, 46));  // top-right corner piece
}

TEST_F(UiTest, RawImagesShowTheirUvRect) {
    ASSERT_TRUE(Load(CanvasScene(R"({"name": "Picture", "components": [{"type": "RectTransform"},
        {"type": "RawImage", "fields": {"uvRect": [0.5, 0, 0.5, 0.5], "color": [1, 1, 1, 0.5]}}]})")));
    auto* raw = Get<engine::RawImage>("Canvas/Picture");
    ASSERT_TRUE(raw);
    raw->texture = engine::Texture::RenderTarget(64, 64, "camera view");
    UiDrawList list;
    list.Build(world);
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(list.quads[0].uvMin, Vector2(0.5f, 0));
    // uvRect holds x, y, width and height, so the far corner is 0.5 + 0.5 = 1 across and 0 + 0.5
    // up. Reading the last two numbers as a maximum would give (0.5, 0.5).
    EXPECT_EQ(list.quads[0].uvMax, Vector2(1, 0.5f));
    EXPECT_EQ(list.quads[0].texture, raw->texture);
    EXPECT_FLOAT_EQ(list.quads[0].color.a, 0.5f);
}

TEST_F(UiTest, GroupsCombineDownTheTree) {
    ASSERT_TRUE(Load(CanvasScene(R"(
      {"name": "Outer", "components": [{"type": "RectTransform"},
        {"type": "CanvasGroup", "fields": {"alpha": 0.5}}],
       "children": [
        {"name": "Middle", "components": [{"type": "RectTransform"},
          {"type": "CanvasGroup", "fields": {"alpha": 0.5, "blocksRaycasts": false}}],
         "children": [
          {"name": "Leaf", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"color": [1, 1, 1, 0.8]}}]},
          {"name": "Fresh", "components": [{"type": "RectTransform"},
            {"type": "CanvasGroup", "fields": {"ignoreParentGroups": true, "alpha": 0.9}},
            {"type": "Image"}]}]}]})")));
    const auto leaf = engine::CanvasGroup::EffectiveFor(*Object("Canvas/Outer/Middle/Leaf"));
    // Outer and Middle multiply: 0.5 * 0.5 = 0.25. The leaf's own colour alpha of 0.8 is no part
    // of this and comes in only when the quad is built.
    EXPECT_FLOAT_EQ(leaf.alpha, 0.25f);
    EXPECT_TRUE(leaf.interactable);
    EXPECT_FALSE(leaf.blocksRaycasts);
    const auto fresh = engine::CanvasGroup::EffectiveFor(*Object("Canvas/Outer/Middle/Fresh"));
    // ignoreParentGroups cuts off the groups above but not the group that sets it, so its own 0.9
    // counts, and Middle's blocksRaycasts = false does not reach it.
    EXPECT_FLOAT_EQ(fresh.alpha, 0.9f);
    EXPECT_TRUE(fresh.blocksRaycasts);

    UiDrawList list;
    list.Build(world);
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_FLOAT_EQ(list.quads[0].color.a, 0.8f * 0.25f);
    EXPECT_FLOAT_EQ(list.quads[1].color.a, 0.9f);

    // Interactable off anywhere above wins; a disabled group counts for nothing.
    auto* outer = Get<engine::CanvasGroup>("Canvas/Outer");
    ASSERT_TRUE(outer);
    outer->interactable = false;
    EXPECT_FALSE(engine::CanvasGroup::EffectiveFor(*Object("Canvas/Outer/Middle/Leaf")).interactable);
    EXPECT_TRUE(engine::CanvasGroup::EffectiveFor(*Object("Canvas/Outer/Middle/Fresh")).interactable);
    outer->SetEnabled(false);
    const auto unheld = engine::CanvasGroup::EffectiveFor(*Object("Canvas/Outer/Middle/Leaf"));
    EXPECT_TRUE(unheld.interactable);
    // Disabling Outer takes away both its alpha and its interactable = false, which leaves
    // Middle's 0.5 alone.
    EXPECT_FLOAT_EQ(unheld.alpha, 0.5f);

    // A group faded out draws nothing below it.
    outer->SetEnabled(true);
    // Alphas multiply, so zero at Outer makes Leaf zero whatever Middle says. Its quad is left out
    // of the list instead of being sent fully transparent.
    outer->alpha = 0;
    list.Build(world);
    ASSERT_EQ(list.quads.size(), 1u) << "only the group that ignores its parents still shows";
    EXPECT_FLOAT_EQ(list.quads[0].color.a, 0.9f);
}

TEST_F(UiTest, ControlTintsItsTargetGraphic) {
    ASSERT_TRUE(Load(CanvasScene(R"({"name": "Button", "components": [{"type": "RectTransform"},
        {"type": "Image", "fields": {"color": [1, 0.5, 1, 1]}},
        {"type": "Button", "fields": {"pressedColor": [0.5, 0.5, 0.5, 1], "disabledColor": [1, 1, 1, 0.5]}}]})")));
    UiDrawList list;
    Frame();
    Down(360, 640);
    list.Build(world);
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_FLOAT_EQ(list.quads[0].color.r, 0.5f);
    // Green starts at 0.5 so that the tint can be told apart from a replacement: multiplied it
    // gives 0.5 * 0.5 = 0.25, while a replaced colour would stay at 0.5.
    EXPECT_FLOAT_EQ(list.quads[0].color.g, 0.25f);
    Up(360, 640);
    list.Build(world);
    // The image's own colour must survive the press; if the tint were written into it, red would
    // not return to 1 after the release.
    EXPECT_FLOAT_EQ(list.quads[0].color.r, 1);

    Get<engine::Button>("Canvas/Button")->interactable = false;
    // The field is written directly, and a frame runs before the list is built again. The disabled
    // tint is only checked after that frame.
    Frame();
    list.Build(world);
    EXPECT_FLOAT_EQ(list.quads[0].color.a, 0.5f);
}

}  // namespace
}  // namespace uitest
