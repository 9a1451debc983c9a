// The level's outcome holder: win and lose raised before their flags, play switching the ball on, and the
// retry, next and home actions of the scene-per-level flow on a real build list.
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/settings/StoredSettings.h"
#include "game/ball/InputControls.h"
#include "game/ball/PlayerControl.h"
#include "game/ball/RayCastReflection.h"
#include "game/outcome/GameUI.h"
#include "tests/game/GameTestSupport.h"

namespace gametest {
namespace {

using Tamber::Manager::GameEvent;

// Covers how a level ends and where the player goes from there. The first tests build a GameUI by
// hand, with or without a ball and title panel, and call its outcome and play methods directly.
// The level flow tests instead write small scene files and a build list to a temporary folder,
// load a scene and follow GameUI::instance from one scene to the next. Scene changes asked for by
// Next, Retry or Home are visible only after a frame has run. Both groups share the static
// levelValue, which is put back to 0 after each test.
class GameUITest : public GameTest {
protected:
    void TearDown() override {
        // levelValue is static and outlives the world, so a value above 1 left behind would make
        // the next test's GameUI start play at once.
        GameUI::levelValue = 0;
        GameTest::TearDown();
    }

    // A ball whose three components are off, as the scene holds them until play begins.
    GameObject& IdleBall() {
        // The centre is one radius, 0.35, above 0, so the ball rests at that height.
        GameObject& ball = Begin("Ball", {0, 0.35f, 0}, "Player");
        ball.AddComponent<engine::SphereCollider>().radius = 0.35f;
        ball.AddComponent<engine::Rigidbody>();
        ball.AddComponent<engine::LineRenderer>();
        ball.AddComponent<PlayerControl>().SetEnabled(false);
        ball.AddComponent<InputControls>().SetEnabled(false);
        ball.AddComponent<RayCastReflection>().SetEnabled(false);
        return Finish(ball, 0);
    }
    GameUI& MakeUI(GameObject* player, GameObject* title) {
        GameObject& object = Begin("GameUI", {0, 0, 0});
        GameUI& ui = object.AddComponent<GameUI>();
        // Both references are set before Finish, because with a levelValue above 1 the GameUI uses
        // them as soon as it is made.
        ui.player = player;
        ui.TitlePanel = title;
        Finish(object, 0);
        return ui;
    }
    static bool BallOn(const GameObject& ball) {
        // All three have to be on: a ball with just one or two of them enabled counts as off.
        return ball.GetComponent<PlayerControl>()->enabled() &&
               ball.GetComponent<InputControls>()->enabled() &&
               ball.GetComponent<RayCastReflection>()->enabled();
    }
};

TEST_F(GameUITest, TheOutcomeEventIsRaisedBeforeItsFlagIsSet) {
    // Member pointers let one loop body check both endings. The other flag is there to prove that
    // winning does not also mark the level as lost, nor the reverse.
    struct Ending {
        const char* what;
        void (GameUI::*end)();
        Tamber::Manager::Event<>* event;
        bool GameUI::*flag;
        bool GameUI::*other;
    };
    const Ending endings[] = {
        {"win", &GameUI::LevelComplete, &GameEvent::GameWin, &GameUI::gameWin, &GameUI::gameLose},
        {"lose", &GameUI::LevelFail, &GameEvent::GameLose, &GameUI::gameLose, &GameUI::gameWin}};
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        GameUI& ui = MakeUI(nullptr, nullptr);
        EXPECT_EQ(GameUI::instance.get(), &ui) << "the newest one is the scene's";
        {
            // The counter lives only inside these braces, so its subscription is over before the
            // same ending is run below without a listener.
            EventCounter counter(*ending.event, [&] { return ui.*ending.flag; });
            (ui.*ending.end)();
            EXPECT_EQ(counter.flagsSeen, std::vector<bool>{false});
            EXPECT_TRUE(ui.*ending.flag);
            EXPECT_FALSE(ui.*ending.other);
        }
        // Nobody listening: the flag is still set.
        GameUI& quiet = MakeUI(nullptr, nullptr);
        (quiet.*ending.end)();
        EXPECT_TRUE(quiet.*ending.flag);
    }
}

TEST_F(GameUITest, PlaySwitchesOnTheBallsThreeComponents) {
    GameObject& ball = IdleBall();
    GameUI& ui = MakeUI(&ball, nullptr);
    Frames(2);
    EXPECT_FALSE(BallOn(ball));
    ui.Play();
    EXPECT_TRUE(BallOn(ball));
    // Switching a component on does not complete its start. The line gets its two points once a
    // frame has run.
    Frames(1);
    EXPECT_EQ(ball.GetComponent<engine::LineRenderer>()->positionCount(), 2) << "the controller started";

    engine::LogCapture log;
    // A GameUI without a player must log an error and return instead of using the null reference.
    MakeUI(nullptr, nullptr).Play();
    EXPECT_TRUE(log.Contains("no player object", engine::LogLevel::Error));
}

TEST_F(GameUITest, ALevelValueAboveOneStartsPlayWhenTheUIIsMade) {
    // The values lie on either side of the limit: 1 leaves the title up and the ball off, 2 hides
    // the title and starts play.
    for (int value : {1, 2}) {
        SCOPED_TRACE(value);
        // Set before MakeUI, because the value is read while the GameUI is being made.
        GameUI::levelValue = value;
        GameObject& ball = IdleBall();
        GameObject& title = world().CreateObject("Title");
        MakeUI(&ball, &title);
        EXPECT_EQ(title.activeSelf(), value <= 1);
        EXPECT_EQ(BallOn(ball), value > 1);
        engine::Destroy(ball);
        engine::Destroy(title);
        Frames(1);
    }
}

// Two level scenes and a scene that is not a level, in a build list of their own.
class LevelFlowTest : public GameUITest {
protected:
    void SetUp() override {
        // Opening a file for writing does not create its folder, and Write would then fail without
        // a message.
        std::filesystem::create_directories(assets.path() / "scenes");
        Write("scenes/build.json", R"({"scenes": ["LevelScene01", "LevelScene02", "Continue"]})");
        for (const char* name : {"LevelScene01", "LevelScene02", "Continue"}) {
            // Every scene gets its own title and GameUI, so a scene change can be recognised by
            // the new instance.
            Write(std::string("scenes/") + name + ".json", R"({"objects": [
                {"name": "Title"},
                {"name": "GameUI", "components": [{"type": "GameUI", "fields": {"TitlePanel": {"object": "Title"}}}]}
            ]})");
        }
        // The root is switched once the files are there and before the base set-up builds the
        // world, so the world starts with this build list.
        engine::Assets::SetRoot(assets.path());
        GameUITest::SetUp();
    }
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(assets.path() / path) << text;
    }
    engine::SceneManager& scenes() { return world().scenes(); }

    // As a member of the fixture the folder lasts until after TearDown, so the scene files stay
    // available for the whole test.
    TempFolder assets;
};

TEST_F(LevelFlowTest, NextGoesOnlyFromALevelSceneToTheNextAndStoresItOnDisk) {
    engine::StoredSettings& settings = *engine::StoredSettings::Current();
    settings.SetInt("level", 5);  // the main game's progress
    ASSERT_TRUE(scenes().LoadNow("LevelScene01"));
    // A Ref becomes empty when its object is destroyed, which is what the check after the scene
    // change needs. A plain pointer would be left dangling.
    const engine::Ref<GameUI> first = GameUI::instance;
    first->Next();
    // The new level is stored by Next itself, before the frame that changes the scene, so the
    // progress does not depend on the load.
    EXPECT_EQ(settings.GetInt("kit_level", -1), 2) << "stored at once";
    EXPECT_FALSE(settings.dirty()) << "and written to disk";
    Frames(1);
    EXPECT_EQ(scenes().activeName(), "LevelScene02");
    EXPECT_FALSE(first) << "the first level's objects are gone";
    EXPECT_NE(GameUI::instance.get(), nullptr);

    // The last level scene is followed by a scene that is not a level: Next stays and stores nothing.
    engine::LogCapture log;
    GameUI::instance->Next();
    Frames(1);
    EXPECT_EQ(scenes().activeName(), "LevelScene02") << "there is no level after the last";
    EXPECT_EQ(settings.GetInt("kit_level", -1), 2);
    // Reaching the end of the levels is a normal outcome and logs nothing, unlike calling Next
    // from a scene that is not a level.
    EXPECT_EQ(log.ErrorCount(), 0);

    ASSERT_TRUE(scenes().LoadNow("Continue"));
    GameUI::instance->Next();
    Frames(1);
    EXPECT_EQ(scenes().activeName(), "Continue") << "outside the level scenes Next goes nowhere";
    EXPECT_TRUE(log.Contains("Next outside a level scene", engine::LogLevel::Error));
    EXPECT_EQ(settings.GetInt("kit_level", -1), 2);
    EXPECT_EQ(settings.GetInt("level", -1), 5) << "the main game's progress is untouched";
}

TEST_F(LevelFlowTest, RetryAndHomeLoadTheSameLevelAfresh) {
    ASSERT_TRUE(scenes().LoadNow("LevelScene02"));
    // Retry and Home are expected to do the same thing in this flow, so both go through the same
    // checks.
    for (void (GameUI::*action)() : {&GameUI::Retry, &GameUI::Home}) {
        const engine::Ref<GameUI> before = GameUI::instance;
        // The old outcome is marked as lost, so a flag that reads false afterwards can only belong
        // to a new GameUI.
        before->gameLose = true;
        (before.get()->*action)();
        Frames(1);
        EXPECT_EQ(scenes().activeName(), "LevelScene02");
        EXPECT_FALSE(before);
        ASSERT_NE(GameUI::instance.get(), nullptr);
        EXPECT_FALSE(GameUI::instance->gameLose) << "a fresh outcome";
        EXPECT_NE(GameObject::Find("Title"), nullptr) << "the new scene's panel is as the scene holds it";
    }
}

}  // namespace
}  // namespace gametest
