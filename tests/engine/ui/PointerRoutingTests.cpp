// The event system: the topmost raycast target takes a press, groups above can stop it, controls that
// are not interactable absorb it, a click is a press and release on the same control, scene-bound
// calls run, and gameplay still sees every raw press.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace uitest {
namespace {

// Two 200 × 200 buttons on the same spot in the middle of the screen (High is the later sibling), a
// panel toggled off by High, and (when asked) an overlay canvas above everything.
std::string Buttons(bool withOverlay = false) {
    const std::string button = R"({"name": "%NAME%", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [200, 200]}}, {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [
          {"target": "Probe", "component": "UiProbe", "method": "Say", "argument": "%NAME%"}%EXTRA%]}}]})";
    auto make = [&](const std::string& name, const std::string& extra) {
        std::string text = button;
        for (size_t at; (at = text.find("%NAME%")) != std::string::npos;) text.replace(at, 6, name);
        text.replace(text.find("%EXTRA%"), 7, extra);
        return text;
    };
    const std::string overlay = R"({"name": "Overlay", "components": [{"type": "RectTransform"},
        {"type": "Canvas", "fields": {"sortingOrder": 10}}, {"type": "CanvasGroup"}],
      "children": [{"name": "Shade", "components": [{"type": "RectTransform", "fields": {
        "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Image", "fields": {"color": [0, 0, 0, 0.5]}}]}]})";
    return CanvasScene(R"({"name": "Panel", "components": [{"type": "RectTransform", "fields": {
                            "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
                          "children": [)" +
                           make("Low", "") + "," +
                           make("High", R"(, {"target": "Canvas/Panel/Gone", "component": "GameObject",
                                              "method": "SetActive", "argument": false})") +
                           R"(, {"name": "Gone", "components": [{"type": "RectTransform"}]}]})",
                       withOverlay ? overlay : "");
}

TEST_F(UiTest, TopmostButtonTakesTheClick) {
    ASSERT_TRUE(Load(Buttons()));
    Frame();
    Tap(360, 640);
    EXPECT_EQ(Take(), (Strings{"rawDown", "Say:High", "rawUp"}));
    EXPECT_EQ(world.Find("Canvas/Panel/Gone"), nullptr) << "a GameObject.SetActive binding ran too";

    // A press outside every button reaches no control.
    Tap(50, 50);
    EXPECT_EQ(Take(), (Strings{"rawDown", "rawUp"}));

    // With High inactive the press falls through to Low.
    Object("Canvas/Panel/High")->SetActive(false);
    Tap(360, 640);
    EXPECT_EQ(Take(), (Strings{"rawDown", "Say:Low", "rawUp"}));
    // A graphic that is no raycast target lets the press through as well.
    Object("Canvas/Panel/High")->SetActive(true);
    Get<engine::Graphic>("Canvas/Panel/High")->raycastTarget = false;
    Tap(360, 640);
    EXPECT_EQ(Take(), (Strings{"rawDown", "Say:Low", "rawUp"}));
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    ASSERT_TRUE(Load(Buttons()));
    Frame();
    Down(360, 640);
    Move(600, 100);
    Up(600, 100);
    EXPECT_EQ(Take(), (Strings{"rawDown", "rawUp"})) << "released elsewhere";
    Down(600, 100);
    Move(360, 640);
    Up(360, 640);
    EXPECT_EQ(Take(), (Strings{"rawDown", "rawUp"})) << "pressed elsewhere";
    // Moving off and back on before the release still clicks.
    Down(360, 640);
    Move(600, 100);
    Move(400, 650);
    Up(400, 650);
    EXPECT_EQ(Take(), (Strings{"rawDown", "Say:High", "rawUp"}));
    // A press and release within one frame is a click too.
    engine::Input::Push({engine::InputEvent::Kind::PointerDown, {360, 640}, engine::KeyCode::None});
    engine::Input::Push({engine::InputEvent::Kind::PointerUp, {360, 640}, engine::KeyCode::None});
    Frame();
    EXPECT_EQ(Take(), (Strings{"Say:High", "rawDown", "rawUp"})) << "the interface runs before components";
}

TEST_F(UiTest, BlockingGroupAboveStopsThePress) {
    ASSERT_TRUE(Load(Buttons(true)));
    Frame();
    Tap(360, 640);
    EXPECT_EQ(Take(), (Strings{"rawDown", "rawUp"})) << "the shade on the higher canvas takes it";

    auto* group = Get<engine::CanvasGroup>("Overlay");
    ASSERT_TRUE(group);
    group->alpha = 0;
    Tap(360, 640);
    EXPECT_EQ(Take(), (Strings{"rawDown", "rawUp"})) << "an invisible group still blocks";

    group->blocksRaycasts = false;
    Tap(360, 640);
    EXPECT_EQ(Take(), (Strings{"rawDown", "Say:High", "rawUp"}));
}

TEST_F(UiTest, ButtonThatIsNotInteractableDoesNothing) {
    ASSERT_TRUE(Load(Buttons()));
    Frame();
    auto* high = Get<engine::Button>("Canvas/Panel/High");
    ASSERT_TRUE(high);
    high->interactable = false;
    Tap(360, 640);
    EXPECT_EQ(Take(), (Strings{"rawDown", "rawUp"})) << "it absorbs the press; Low below gets nothing";
    EXPECT_FALSE(high->Press());
    EXPECT_TRUE(Take().empty());

    // The same through a group above: the parent panel stops taking input.
    high->interactable = true;
    auto& group = Object("Canvas/Panel")->AddComponent<engine::CanvasGroup>();
    group.interactable = false;
    Tap(360, 640);
    EXPECT_EQ(Take(), (Strings{"rawDown", "rawUp"}));

    // Switched off while held: the release clicks nothing.
    group.interactable = true;
    Down(360, 640);
    high->interactable = false;
    Up(360, 640);
    EXPECT_EQ(Take(), (Strings{"rawDown", "rawUp"}));
    high->interactable = true;
    EXPECT_TRUE(high->Press());
    EXPECT_EQ(Take(), (Strings{"Say:High"}));
}

}  // namespace
}  // namespace uitest
