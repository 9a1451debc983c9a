// Interface rectangles: anchors, pivot and stretch inside a parent, screen placement through the canvas
// and its scaler, the local position kept in step, size-change notices and copies.
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectSizeListener.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace uitest {
namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

// Each edge is checked on its own within 0.001, so float rounding passes. EXPECT rather than
// ASSERT lets a failing case report every wrong edge and lets the table loops go on, with the
// label telling which case broke.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& label) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << label;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << label;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << label;
}

// A 200 × 100 panel in the middle of the screen, and a probe rectangle inside it set by each case.
const char* const kPanel = R"(
  {"name": "Panel", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 100]}}],
   "children": [{"name": "Item", "components": [{"type": "RectTransform"}]}]})";

// One item serves every case in turn. Each case therefore has to write all five layout fields, or
// a value from the case before would leak into the next.
TEST_F(UiTest, AnchorsPivotAndStretchPlaceTheRectangle) {
    ASSERT_TRUE(Load(CanvasScene(kPanel)));
    RectTransform* item = Get<RectTransform>("Canvas/Panel/Item");
    ASSERT_TRUE(item);
    struct Case {
        const char* label;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        // The pivot is the origin of this space, so the corner lies at minus pivot times size. For
        // pivot (0.25, 0.75) and size 40 × 40 that is (-10, -30).
        Rect local;   // in the item's own space
        // Size is the parent's size times the anchor span, plus sizeDelta. With margins of (-20,
        // -10) on full stretch that gives 200 - 20 = 180 by 100 - 10 = 90, centred on (360, 640),
        // so the corner is (270, 595).
        Rect screen;  // the panel spans x 260..460, y 590..690
    };
    // Where both anchors meet, sizeDelta is the whole size and anchoredPosition runs from the
    // anchor to the pivot. In the top-right case the anchor is (460, 690), the pivot lands on
    // (450, 685), and the 30 × 20 box hangs back from it to (420, 665).
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         {-50, -50, 100, 100},
         {310, 590, 100, 100}},
        {"stretched",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {-100, -50, 200, 100},
         {260, 590, 200, 100}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -10},
         {-90, -45, 180, 90},
         {270, 595, 180, 90}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {30, 20}, {0, 0, 30, 20}, {270, 595, 30, 20}},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -5},
         {30, 20},
         {-30, -20, 30, 20},
         {420, 665, 30, 20}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 40}, {-100, -40, 200, 40}, {260, 650, 200, 40}},
        {"off-centre pivot moves nothing but the origin",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.25f, 0.75f},
         {0, 0},
         {40, 40},
         {-10, -30, 40, 40},
         {350, 610, 40, 40}},
    };
    for (const Case& c : cases) {
        item->anchorMin = c.anchorMin;
        item->anchorMax = c.anchorMax;
        item->pivot = c.pivot;
        item->anchoredPosition = c.anchoredPosition;
        item->sizeDelta = c.sizeDelta;
        ExpectRect(item->rect(), c.local, c.label);
        // No frame runs between writing the fields and reading here, so the screen rectangle has
        // to follow the fields at once.
        ExpectRect(item->GetScreenRect(), c.screen, c.label);
        EXPECT_TRUE(item->ContainsScreenPoint(c.screen.center())) << c.label;
        // One pixel beyond the top-right corner on both axes must already miss.
        EXPECT_FALSE(item->ContainsScreenPoint(c.screen.max() + Vector2(1, 1))) << c.label;
    }
}

TEST_F(UiTest, OffsetsAndSizeKeepTheAnchors) {
    ASSERT_TRUE(Load(CanvasScene(kPanel)));
    RectTransform* item = Get<RectTransform>("Canvas/Panel/Item");
    ASSERT_TRUE(item);
    item->anchorMin = {0, 0};
    item->anchorMax = {1, 1};
    // Offsets run from the anchored corners of the panel to the item's own corners. The minimum is
    // (260 + 10, 590 + 20) and the maximum (460 - 30, 690 - 40), which leaves 160 × 40.
    item->SetOffsets({10, 20}, {-30, -40});
    ExpectRect(item->GetScreenRect(), {270, 610, 160, 40}, "offsets");
    EXPECT_EQ(item->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(item->offsetMax(), Vector2(-30, -40));
    // The anchors are still stretched here, so a 50 × 60 result needs a sizeDelta of (50 - 200, 60
    // - 100) = (-150, -40), not (50, 60).
    item->SetSize({50, 60});
    ExpectRect(item->rect(), {-25, -30, 50, 60}, "SetSize");
}

// The transform changes are made on the panel but measured on the item. The item fills the panel
// exactly, so its screen rectangle shows whether the parent's scale and rotation reach a child.
TEST_F(UiTest, ScaleAndRotationTurnAroundThePivot) {
    ASSERT_TRUE(Load(CanvasScene(kPanel)));
    RectTransform* panel = Get<RectTransform>("Canvas/Panel");
    RectTransform* item = Get<RectTransform>("Canvas/Panel/Item");
    ASSERT_TRUE(panel && item);
    item->anchorMin = {0, 0};
    item->anchorMax = {1, 1};
    item->sizeDelta = {0, 0};
    panel->SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(item->GetScreenRect(), {310, 615, 100, 50}, "half scale about the centre");
    // The scale goes back to 1 first, so that the next check sees the rotation alone.
    panel->SetLocalScale({1, 1, 1});
    panel->SetLocalEulerAngles({0, 0, 90});
    // The turn swaps the sides around the centre (360, 640), so 200 × 100 becomes 100 × 200
    // starting at (310, 540). At 90 degrees the edges stay parallel to the axes, so the box has no
    // slack around it.
    ExpectRect(item->GetScreenRect(), {310, 540, 100, 200}, "quarter turn");
}

TEST_F(UiTest, ScalerSetsTheCanvasSize) {
    engine::CanvasScaler scaler;
    scaler.referenceResolution = {720, 1280};
    struct Case {
        engine::ScaleMode mode;
        float match, constant;
        int width, height;
        float expected;
    };
    // The match of 0.5 tells how the two ratios are blended. Width gives 1 and height gives 2, and
    // the expected result is their geometric mean, the square root of 2; a plain average would
    // give 1.5.
    const Case cases[] = {
        {engine::ScaleMode::ScaleWithScreenSize, 0, 1, 720, 1280, 1},
        {engine::ScaleMode::ScaleWithScreenSize, 0, 1, 1440, 2560, 2},
        {engine::ScaleMode::ScaleWithScreenSize, 0, 1, 1080, 3000, 1.5f},  // width decides
        {engine::ScaleMode::ScaleWithScreenSize, 1, 1, 1080, 2560, 2},     // height decides
        {engine::ScaleMode::ScaleWithScreenSize, 0.5f, 1, 720, 2560, 1.41421356f},
        {engine::ScaleMode::ConstantPixelSize, 0, 1.5f, 100, 100, 1.5f},
        {engine::ScaleMode::ConstantPixelSize, 0, 0, 100, 100, 1},  // never zero
    };
    for (const Case& c : cases) {
        scaler.uiScaleMode = c.mode;
        scaler.matchWidthOrHeight = c.match;
        scaler.scaleFactor = c.constant;
        EXPECT_NEAR(scaler.ScaleFor(c.width, c.height), c.expected, 1e-4f) << c.width << "x" << c.height;
    }

    // Through a canvas: a 1080 × 1920 screen at reference 720 × 1280 is 1.5 pixels a unit.
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Canvas", "components": [
        {"type": "RectTransform"}, {"type": "Canvas"},
        {"type": "CanvasScaler", "fields": {"referenceResolution": [720, 1280]}}],
      "children": [{"name": "Corner", "components": [{"type": "RectTransform", "fields": {
        "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [10, -10],
        "sizeDelta": [100, 50]}}]}]}]})"));
    // The resize comes after loading and no frame follows, so the scale and rectangles below must
    // reflect the new size without waiting for one.
    engine::Screen::SetSize(1080, 1920);
    engine::Canvas* canvas = Get<engine::Canvas>("Canvas");
    RectTransform* corner = Get<RectTransform>("Canvas/Corner");
    ASSERT_TRUE(canvas && corner);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
    // The canvas rectangle is in units, not pixels, and centred on the origin: 1080 / 1.5 = 720
    // and 1920 / 1.5 = 1280.
    ExpectRect(canvas->canvasRect(), {-360, -640, 720, 1280}, "canvas");
    // Position and size are both multiplied by 1.5. The 10-unit inset becomes 15 pixels and the
    // 50-unit height 75, so the bottom edge is at 1920 - 15 - 75 = 1830.
    ExpectRect(corner->GetScreenRect(), {15, 1920 - 15 - 75, 150, 75}, "corner in pixels");
}

// Being both a component and a listener lets the probe sit on an object and count the size notices
// that reach it there.
class SizeProbe final : public engine::Component, public engine::RectSizeListener {
public:
    void OnRectTransformDimensionsChange() override { ++changes; }
    int changes = 0;
};

TEST_F(UiTest, CanvasKeepsPositionsInStepAndReportsSizeChanges) {
    ASSERT_TRUE(Load(CanvasScene(R"(
      {"name": "Full", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
        "sizeDelta": [0, 0]}}]},
      {"name": "Fixed", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
        "anchoredPosition": [50, 60]}}]})")));
    auto& full = Object("Canvas/Full")->AddComponent<SizeProbe>();
    auto& fixed = Object("Canvas/Fixed")->AddComponent<SizeProbe>();
    // Several frames run before the first check, so a notice repeated on every frame would show up
    // as well as one sent for the first measurement.
    Frame(3);
    EXPECT_EQ(full.changes, 0) << "a first measurement is not a change";
    // The fixed rectangle's pivot sits 50, 60 from the canvas's bottom-left corner (-360, -640).
    EXPECT_EQ(Object("Canvas/Fixed")->transform().localPosition(), engine::Vector3(-310, -580, 0));

    // Widening the screen from 720 to 1000 moves the left edge from -360 to -500. The stretched
    // rectangle grows and is told once. The fixed one keeps its size and only moves, to -500 + 50
    // = -450, so it hears nothing.
    engine::Screen::SetSize(1000, 1280);
    Frame();
    EXPECT_EQ(full.changes, 1);
    EXPECT_EQ(fixed.changes, 0);
    EXPECT_EQ(Object("Canvas/Fixed")->transform().localPosition(), engine::Vector3(-450, -580, 0));
    Frame(2);
    EXPECT_EQ(full.changes, 1) << "no change, no notice";

    // Two changes share the next frame: the fixed rectangle gets a new size of its own, and the
    // screen narrows again. The stretched one also changes size, but its probe is disabled
    // beforehand and its count must stay at 1.
    Get<RectTransform>("Canvas/Fixed")->sizeDelta = {10, 10};
    full.SetEnabled(false);
    engine::Screen::SetSize(720, 1280);
    Frame();
    EXPECT_EQ(fixed.changes, 1);
    EXPECT_EQ(full.changes, 1) << "disabled listeners hear nothing";
}

TEST_F(UiTest, CopiesKeepTheirRectangles) {
    ASSERT_TRUE(Load(CanvasScene(R"(
      {"name": "Icon", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1],
        "pivot": [0.5, 1], "anchoredPosition": [0, -20], "sizeDelta": [-40, 80]}}]})")));
    engine::GameObject& copy = engine::Instantiate(*Object("Canvas/Icon"), &Object("Canvas")->transform());
    // The copy must carry a RectTransform in place of a plain transform, and the cast yields null
    // if it does not.
    auto* rect = dynamic_cast<RectTransform*>(&copy.transform());
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->anchorMin, Vector2(0, 1));
    EXPECT_EQ(rect->anchorMax, Vector2(1, 1));
    EXPECT_EQ(rect->pivot, Vector2(0.5f, 1));
    EXPECT_EQ(rect->anchoredPosition, Vector2(0, -20));
    EXPECT_EQ(rect->sizeDelta, Vector2(-40, 80));
    // The copy is measured against the canvas it was put under. Its width is 720 - 40 = 680,
    // centred at x 360, and its top is 20 below 1280, so the bottom edge is 1260 - 80 = 1180.
    ExpectRect(rect->GetScreenRect(), {20, 1180, 680, 80}, "copy on screen");
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

TEST_F(UiTest, GridPlacesCopiesRowByRow) {
    ASSERT_TRUE(Load(CanvasScene(R"(
      {"name": "List", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 300]}},
        {"type": "GridLayoutGroup", "fields": {"cellSize": [100, 80], "spacing": [20, 10],
          "padding": [10, 10, 10, 10], "childAlignment": "UpperCenter"}}],
       "children": [{"name": "Template", "active": false, "components": [{"type": "RectTransform"}]}]})")));
    engine::GameObject* list = Object("Canvas/List");
    engine::GameObject* icon = Object("Canvas/List/Template");
    ASSERT_TRUE(list && icon);
    std::vector<RectTransform*> icons;
    for (int i = 0; i < 5; ++i) {
        engine::GameObject& copy = engine::Instantiate(*icon, engine::Vector3(0, 0, 0),
                                                       engine::Quaternion(1, 0, 0, 0), &list->transform());
        // Copies of the inactive template start inactive too, and the grid gives cells to active
        // children only. The template stays hidden, so the first copy gets the first cell although
        // the template is the earlier child.
        copy.SetActive(true);
        icons.push_back(dynamic_cast<RectTransform*>(&copy.transform()));
        ASSERT_TRUE(icons.back());
    }
    // The grid places its children during a frame, so positions are read only after this.
    Frame();
    // Three columns fit 380 units; the 340 they take are centred. The list spans x 160..560, y 490..790.
    ExpectRect(icons[0]->GetScreenRect(), {190, 700, 100, 80}, "first");
    // Columns step by cell plus spacing, 120 units: 190, 310, 430. The first is at 160 + 10
    // padding + 20, half of the 40 left over.
    ExpectRect(icons[2]->GetScreenRect(), {430, 700, 100, 80}, "end of the first row");
    // Rows go down by 80 + 10. The short last row starts at the same x as the full one and is not
    // centred by itself, which would put it at 250.
    ExpectRect(icons[3]->GetScreenRect(), {190, 610, 100, 80}, "second row");
    ExpectRect(icons[4]->GetScreenRect(), {310, 610, 100, 80}, "last");

    auto* grid = list->GetComponent<engine::GridLayoutGroup>();
    grid->constraint = engine::GridConstraint::FixedColumnCount;
    grid->constraintCount = 2;
    grid->childAlignment = engine::TextAnchor::UpperLeft;
    // With the first icon hidden, the second moves into cell one and the fourth becomes the third
    // visible icon, which starts row two at two columns. Upper-left alignment drops the centring,
    // so x is 160 + 10 = 170.
    icons[0]->gameObject().SetActive(false);
    Frame();
    ExpectRect(icons[1]->GetScreenRect(), {170, 700, 100, 80}, "hidden icons take no cell");
    ExpectRect(icons[3]->GetScreenRect(), {170, 610, 100, 80}, "two columns");
}

}  // namespace
}  // namespace uitest
