// Switching canvases: the registry's tree order and its duplicate-key error, the order of a switch
// (close, then open, then current), unknown keys, and switches that overlap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "kit/ui/TweeningCanvasController.h"
#include "tests/kit/ui/CanvasTestSupport.h"

namespace canvastest {
namespace {

using Tamber::UI::AnimationType;
using Tamber::UI::TweeningCanvasController;

class CanvasControllerTest : public CanvasTest {
protected:
    // A controller on an inactive root "Menu"; the test adds canvases, then calls Go().
    CanvasControllerTest() : root(world.CreateObject("Menu")) { root.SetActive(false); }

    TweeningCanvasController& Go() {
        auto& controller = root.AddComponent<TweeningCanvasController>();
        root.SetActive(true);
        Frames(1);
        return controller;
    }
    // Records each canvas's begin and end events as "Key openBegan" and so on.
    void Watch(const CanvasParts& parts) {
        const std::string key = parts.canvas->key;
        parts.canvas->openBeganEvent.AddListener([this, key] { seen.push_back(key + " openBegan"); });
        parts.canvas->openEndedEvent.AddListener([this, key] { seen.push_back(key + " openEnded"); });
        parts.canvas->closeBeganEvent.AddListener([this, key] { seen.push_back(key + " closeBegan"); });
        parts.canvas->closeEndedEvent.AddListener([this, key] { seen.push_back(key + " closeEnded"); });
    }

    engine::GameObject& root;
    std::vector<std::string> seen;
};

TEST_F(CanvasControllerTest, RegistryFollowsTheTreeAndTheLastDefaultIsCurrent) {
    // Menu (canvas "Self") > A > A1 (default); Menu > B (default); Menu > Off (inactive, default).
    AttachCanvas(root, "Self");
    CanvasParts a = MakeCanvas("A", &root.transform());
    CanvasParts a1 = MakeCanvas("A1", &a.canvas->transform(), AnimationType::NONE, true);
    CanvasParts b = MakeCanvas("B", &root.transform(), AnimationType::NONE, true);
    CanvasParts off = MakeCanvas("Off", &root.transform(), AnimationType::NONE, true);
    off.canvas->gameObject().SetActive(false);
    TweeningCanvasController& controller = Go();

    EXPECT_EQ(controller.registeredCount(), 4u);
    for (const char* key : {"Self", "A", "A1", "B"}) EXPECT_NE(controller.Find(key), nullptr) << key;
    EXPECT_EQ(controller.Find("Off"), nullptr);
    EXPECT_EQ(controller.current(), b.canvas);

    // Activating the object later does not add it.
    off.canvas->gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(controller.Find("Off"), nullptr);
    EXPECT_EQ(controller.current(), b.canvas);
    (void)a1;
}

TEST_F(CanvasControllerTest, RepeatedKeyStopsRegistrationWithAnError) {
    engine::LogCapture log;
    MakeCanvas("First", &root.transform(), AnimationType::NONE, false, "Main");
    CanvasParts second = MakeCanvas("Second", &root.transform(), AnimationType::NONE, true, "Main");
    MakeCanvas("After", &root.transform());
    TweeningCanvasController& controller = Go();

    EXPECT_TRUE(log.Contains("repeats the key \"Main\"", engine::LogLevel::Error));
    EXPECT_EQ(controller.registeredCount(), 1u);
    EXPECT_NE(controller.Find("Main"), second.canvas);  // the first one keeps the key
    EXPECT_EQ(controller.Find("After"), nullptr);
    EXPECT_EQ(controller.current(), second.canvas);  // it was made current before the key clashed
}

TEST_F(CanvasControllerTest, SwitchClosesThenOpensThenMakesCurrentWhilePaused) {
    CanvasParts main = MakeCanvas("Main", &root.transform(), AnimationType::FADE, true);
    CanvasParts next = MakeCanvas("Category", &root.transform(), AnimationType::SCALE);
    Watch(main);
    Watch(next);
    TweeningCanvasController& controller = Go();
    engine::Time::SetTimeScale(0);

    controller.SwitchCanvas("Category");
    EXPECT_EQ(seen, std::vector<std::string>{"Main closeBegan"});
    Frames(3);  // the 0.35 s closing
    EXPECT_EQ(seen, (std::vector<std::string>{"Main closeBegan", "Main closeEnded", "Category openBegan"}));
    EXPECT_FALSE(main.content->activeSelf());
    EXPECT_TRUE(next.content->activeSelf());
    EXPECT_EQ(controller.current(), main.canvas);  // not until the opening ends
    Frames(3);
    EXPECT_EQ(controller.current(), main.canvas);
    Frames(1);  // the 0.5 s opening
    EXPECT_EQ(seen.back(), "Category openEnded");
    EXPECT_EQ(controller.current(), next.canvas);
    EXPECT_TRUE(next.inputOn());
}

TEST_F(CanvasControllerTest, SwitchToAnUnknownKeyOnlyCloses) {
    CanvasParts main = MakeCanvas("Main", &root.transform(), AnimationType::FADE, true);
    Watch(main);
    TweeningCanvasController& controller = Go();
    controller.SwitchCanvas("List");
    Frames(8);
    EXPECT_EQ(seen, (std::vector<std::string>{"Main closeBegan", "Main closeEnded"}));
    EXPECT_FALSE(main.content->activeSelf());
    EXPECT_EQ(controller.current(), main.canvas);
}

TEST_F(CanvasControllerTest, WithoutADefaultOnlyPopupAndCloseWork) {
    CanvasParts win = MakeCanvas("Win", &root.transform());
    CanvasParts lose = MakeCanvas("Lose", &root.transform());
    TweeningCanvasController& controller = Go();
    EXPECT_EQ(controller.current(), nullptr);

    controller.SwitchCanvas("Win");
    Frames(1);
    EXPECT_FALSE(win.content->activeSelf());

    controller.PopupCanvas("Win");
    controller.PopupCanvas("Lose");
    EXPECT_TRUE(win.content->activeSelf());
    EXPECT_TRUE(lose.content->activeSelf());  // popups stay open side by side
    controller.CloseCanvas("Win");
    EXPECT_FALSE(win.content->activeSelf());
    EXPECT_TRUE(lose.content->activeSelf());
    controller.PopupCanvas("Nothing");
    controller.CloseCanvas("Nothing");
    EXPECT_EQ(controller.current(), nullptr);
}

TEST_F(CanvasControllerTest, OverlappingSwitchesEachOpenTheirTarget) {
    CanvasParts main = MakeCanvas("Main", &root.transform(), AnimationType::DELAY, true);
    CanvasParts category = MakeCanvas("Category", &root.transform(), AnimationType::DELAY);
    CanvasParts list = MakeCanvas("List", &root.transform(), AnimationType::DELAY);
    main.canvas->closeDuration = 0.25f;
    category.canvas->openDuration = 0.5f;
    list.canvas->openDuration = 0.5f;
    Watch(main);
    Watch(category);
    Watch(list);
    TweeningCanvasController& controller = Go();

    controller.SwitchCanvas("Category");
    Frames(1);
    controller.SwitchCanvas("List");  // "Main" is still current: it closes a second time
    Frames(1);                        // first closing ends: "Category" opens
    Frames(1);                        // second closing ends: "List" opens
    EXPECT_EQ(seen, (std::vector<std::string>{"Main closeBegan", "Main closeBegan", "Main closeEnded",
                                              "Category openBegan", "Main closeEnded", "List openBegan"}));
    Frames(3);
    EXPECT_EQ(controller.current(), category.canvas);
    Frames(1);
    EXPECT_EQ(controller.current(), list.canvas);  // its opening ended last
    EXPECT_TRUE(category.content->activeSelf());
}

}  // namespace
}  // namespace canvastest
