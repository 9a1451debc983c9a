// Sliders and toggles: dragging along the track sets the value, the fill and handle follow, and changes
// reach scene-bound calls (with the value) and code listeners, unless set without notification.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace uitest {
namespace {

using engine::Slider;
using engine::Vector2;

// A 400 × 40 slider in the middle of the screen (x 160..560, y 620..660) over -80..0 dB, like the
// music volume, its change wired to the probe.
std::string SliderScene(const std::string& extraFields = "") {
    return CanvasScene(R"(
      {"name": "Volume", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [400, 40]}},
        {"type": "Image"},
        {"type": "Slider", "fields": {"minValue": -80, "maxValue": 0, "value": -20,
          "fillRect": {"object": "Canvas/Volume/Fill Area/Fill"},
          "handleRect": {"object": "Canvas/Volume/Handle Area/Handle"},
          "onValueChanged": [{"target": "Probe", "component": "UiProbe", "method": "Value"}])" +
                       extraFields + R"(}}],
       "children": [
        {"name": "Fill Area", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
          "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
         "children": [{"name": "Fill", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [0, 0]}},
           {"type": "Image"}]}]},
        {"name": "Handle Area", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0],
          "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
         "children": [{"name": "Handle", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [20, 0]}},
           {"type": "Image"}]}]}]})");
}

TEST_F(UiTest, SliderStartsWithItsFillAndHandleAtTheValue) {
    ASSERT_TRUE(Load(SliderScene()));
    auto* fill = Get<engine::RectTransform>("Canvas/Volume/Fill Area/Fill");
    auto* handle = Get<engine::RectTransform>("Canvas/Volume/Handle Area/Handle");
    ASSERT_TRUE(fill && handle);
    EXPECT_EQ(fill->anchorMin, Vector2(0, 0));
    EXPECT_EQ(fill->anchorMax, Vector2(0.75f, 1));
    EXPECT_EQ(handle->anchorMin, Vector2(0.75f, 0));
    EXPECT_EQ(handle->anchorMax, Vector2(0.75f, 1));
    EXPECT_EQ(fill->GetScreenRect().xMax(), 460);
    EXPECT_TRUE(Take().empty()) << "starting up notifies nobody";
}

TEST_F(UiTest, DraggingAlongTheTrackSetsTheValue) {
    ASSERT_TRUE(Load(SliderScene()));
    auto* slider = Get<Slider>("Canvas/Volume");
    ASSERT_TRUE(slider);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float value) { heard.push_back(value); });
    Frame();

    Down(260, 640);  // a quarter of the way
    EXPECT_FLOAT_EQ(slider->value, -60);
    Move(460, 630);
    EXPECT_FLOAT_EQ(slider->value, -20);
    Move(900, 640);  // past the end: the maximum
    EXPECT_FLOAT_EQ(slider->value, 0);
    Move(950, 640);  // still the maximum: no change, no notice
    Up(950, 640);
    EXPECT_EQ(Take(), (Strings{"Value:-60", "rawDown", "Value:-20", "Value:0", "rawUp"}));
    EXPECT_EQ(heard, (std::vector<float>{-60, -20, 0}));
    EXPECT_EQ(Get<engine::RectTransform>("Canvas/Volume/Handle Area/Handle")->anchorMin.x, 1);

    // Dragging the handle off the slider keeps the slider, which follows the pointer until release.
    Down(360, 640);
    Move(160, 200);
    EXPECT_FLOAT_EQ(slider->value, -80);
    Up(160, 200);
    EXPECT_FLOAT_EQ(slider->value, -80);

    // Not interactable: presses and drags leave it be.
    Take();
    slider->interactable = false;
    Down(460, 640);
    Move(500, 640);
    Up(500, 640);
    EXPECT_FLOAT_EQ(slider->value, -80);
    EXPECT_EQ(Take(), (Strings{"rawDown", "rawUp"}));
}

TEST_F(UiTest, SliderValuesClampRoundAndNotifyOnChange) {
    ASSERT_TRUE(Load(SliderScene()));
    auto* slider = Get<Slider>("Canvas/Volume");
    ASSERT_TRUE(slider);
    slider->SetValue(-30);
    slider->SetValue(-30);
    slider->SetValue(15);
    slider->SetValueWithoutNotify(-50);
    EXPECT_EQ(Take(), (Strings{"Value:-30", "Value:0"}));
    EXPECT_FLOAT_EQ(slider->value, -50);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.375f);
    EXPECT_EQ(Get<engine::RectTransform>("Canvas/Volume/Fill Area/Fill")->anchorMax.x, 0.375f)
        << "visuals follow a change without notice too";

    slider->wholeNumbers = true;
    slider->SetValue(-12.6f);
    EXPECT_FLOAT_EQ(slider->value, -13);
    slider->SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider->value, -40);
    EXPECT_EQ(Take(), (Strings{"Value:-13", "Value:-40"}));
}

TEST_F(UiTest, SliderRunsRightToLeftAndClampsQuietly) {
    ASSERT_TRUE(Load(SliderScene(R"(, "direction": "RightToLeft", "wholeNumbers": true)")));
    auto* slider = Get<Slider>("Canvas/Volume");
    ASSERT_TRUE(slider);
    EXPECT_FLOAT_EQ(slider->value, -20);
    // Right to left: the fill grows from the right, and a press near the right end is near the minimum.
    EXPECT_EQ(Get<engine::RectTransform>("Canvas/Volume/Fill Area/Fill")->anchorMin, Vector2(0.25f, 0));
    Frame();
    Tap(540, 640);
    EXPECT_FLOAT_EQ(slider->value, -76);
    slider->value = 40;  // written straight into the field
    slider->SetEnabled(false);
    slider->SetEnabled(true);
    EXPECT_FLOAT_EQ(slider->value, 0);
    EXPECT_EQ(Take(), (Strings{"Value:-76", "rawDown", "rawUp"}));
}

TEST_F(UiTest, ToggleFlipsAndShowsItsGraphic) {
    ASSERT_TRUE(Load(CanvasScene(R"(
      {"name": "Music", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "Toggle", "fields": {"graphic": {"object": "Canvas/Music/On", "component": "Image"},
          "onValueChanged": [{"target": "Probe", "component": "UiProbe", "method": "Flag"},
                             {"target": "Probe", "component": "UiProbe", "method": "Say", "argument": "fixed"}]}}],
       "children": [{"name": "On", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]})")));
    auto* toggle = Get<engine::Toggle>("Canvas/Music");
    auto* icon = Get<engine::Image>("Canvas/Music/On");
    ASSERT_TRUE(toggle && icon);
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(icon->enabled());
    Frame();
    Tap(360, 640);
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(icon->enabled());
    EXPECT_EQ(Take(), (Strings{"rawDown", "Flag:false", "Say:fixed", "rawUp"}));
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(icon->enabled());
    EXPECT_TRUE(toggle->Press());
    EXPECT_EQ(Take(), (Strings{"Flag:false", "Say:fixed"}));
}

}  // namespace
}  // namespace uitest
