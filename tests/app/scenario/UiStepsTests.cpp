// The scenario steps "press" and "dragSlider" on a real game session: by object path, through the
// same checks as the player's finger.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/ScenarioSteps.h"
#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace uitest {
namespace {

// Runs single scenario steps against a live session and watches what the scene's own events
// record. SetUp starts the session on a temporary data folder and loads a canvas with the button
// Start and the slider Music, both wired to the UiProbe on "Probe". Step parses a JSON step, finds
// its handler by the "do" name and calls it on that session; nullopt means the step was accepted,
// a text says why not. Calls() is the shared record the tests compare, so it must start empty.
class UiStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::SessionOptions options;
        options.dataDir = folder.string();
        session = app::GameSession::Start(options);
        ASSERT_TRUE(session);
        const auto file = folder / "Menu.json";
        std::ofstream(file) << CanvasScene(R"(
          {"name": "Start", "components": [{"type": "RectTransform"}, {"type": "Image"},
            {"type": "Button", "fields": {"onClick": [{"target": "Probe", "component": "UiProbe", "method": "Hit"}]}}]},
          {"name": "Music", "components": [{"type": "RectTransform"}, {"type": "Image"},
            {"type": "Slider", "fields": {"minValue": -80, "maxValue": 0,
              "onValueChanged": [{"target": "Probe", "component": "UiProbe", "method": "Value"}]}}]})");
        ASSERT_TRUE(session->world().scenes().LoadFileNow(file, "Menu"));
        // Emptied last, so that nothing recorded by an earlier test or while the scene loaded is
        // counted.
        Calls().clear();
    }
    void TearDown() override { session.reset(); }
    // An unknown step name also comes back as a text, so a check for nullopt fails on it instead
    // of passing unnoticed.
    std::optional<std::string> Step(const std::string& json) {
        const auto step = nlohmann::json::parse(json);
        const auto* handler = app::ScenarioSteps::Find(step["do"].get<std::string>());
        if (!handler) return std::string("no such step");
        return (*handler)(step, *session);
    }

    engine::TemporaryFolder scratch_{"chainshot-ui-steps"};
    // Initialised from scratch_, so it has to stay declared after it.
    std::filesystem::path folder = scratch_.path();
    std::unique_ptr<app::GameSession> session;
};

TEST_F(UiStepsTest, PressClicksAButtonByPath) {
    EXPECT_EQ(Step(R"({"do": "press", "object": "Canvas/Start"})"), std::nullopt);
    EXPECT_EQ(Calls(), (Strings{"Hit"}));

    // Not interactable: no click, and the trace says why.
    session->world().Find("Canvas/Start")->GetComponent<engine::Button>()->interactable = false;
    engine::LogCapture log;
    // A press that the button ignores is still a valid step: the result is nullopt, and only the
    // log and the unchanged record tell the difference.
    EXPECT_EQ(Step(R"({"do": "press", "object": "Canvas/Start"})"), std::nullopt);
    EXPECT_EQ(Calls(), (Strings{"Hit"}));
    EXPECT_TRUE(log.Contains("not interactable"));

    // A path that finds nothing and an object without a button are errors of the step itself,
    // unlike the disabled button above.
    EXPECT_NE(Step(R"({"do": "press", "object": "Canvas/Nowhere"})"), std::nullopt);
    EXPECT_NE(Step(R"({"do": "press", "object": "Probe"})"), std::nullopt) << "no button there";
}

// A "value" is taken as it stands, while a "fraction" is a place in the slider's range: 0.5 of -80
// to 0 is -80 + 0.5 * 80 = -40. A step with neither is refused, and so is one aimed at an object
// with no slider.
TEST_F(UiStepsTest, DragSliderSetsTheValueWithNotice) {
    EXPECT_EQ(Step(R"({"do": "dragSlider", "object": "Canvas/Music", "value": -25})"), std::nullopt);
    EXPECT_EQ(Step(R"({"do": "dragSlider", "object": "Canvas/Music", "fraction": 0.5})"), std::nullopt);
    EXPECT_EQ(Calls(), (Strings{"Value:-25", "Value:-40"}));
    EXPECT_NE(Step(R"({"do": "dragSlider", "object": "Canvas/Music"})"), std::nullopt);
    EXPECT_NE(Step(R"({"do": "dragSlider", "object": "Canvas/Start", "value": 1})"), std::nullopt);
}

}  // namespace
}  // namespace uitest
