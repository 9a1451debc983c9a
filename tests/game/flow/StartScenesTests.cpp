// The mirrored domino line, the start scenes of both flows, the scene-per-level manager and the stage label.
#include <sstream>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/flow/GameMangaer.h"
#include "game/flow/LevelScenes.h"
#include "game/flow/LevelText.h"
#include "game/flow/MirrorLine.h"
#include "game/flow/RequestedLevel.h"
#include "game/outcome/Detector.h"
#include "kit/localization/LocalizationManager.h"
#include "kit/manager/GameEvent.h"
#include "tests/game/flow/FlowTestSupport.h"

namespace flowtest {
namespace {

using Tamber::Manager::GameEvent;

// Builds small worlds or loads test scenes, steps frames and checks where the flow ended up: the
// active scene, the level built, the stored progress and the places of the mirrored dominoes. The
// mirror cases lay out two lines of children under fixed object names, and the code under test
// finds the lines by those names, so a renamed line counts as missing. The scene cases store
// progress first, load a start scene and then step frames, because the next scene is checked only
// after frames have run. Cases that would disturb each other clear the settings or unload the
// scene's objects in between.
class MirrorTest : public FlowTest {
protected:
    // A line of children under a root at `origin`; children start as `active` says.
    GameObject& Line(const std::string& name, const std::vector<engine::Vector3>& positions,
                     const std::vector<engine::Vector3>& eulers, bool active, engine::Vector3 origin = {}) {
        GameObject& line = world().CreateObject(name);
        line.transform().SetPosition(origin);
        for (size_t i = 0; i < positions.size(); ++i) {
            GameObject& child = world().CreateObject(name + " child " + std::to_string(i), &line.transform());
            // This sets the world position although the child already has its parent, so a root
            // away from the origin does not shift the children from the listed places.
            child.transform().SetPosition(positions[i]);
            // Children beyond the end of the list of turns stand unturned, which lets callers pass
            // an empty list.
            child.transform().SetEulerAngles(i < eulers.size() ? eulers[i] : engine::Vector3(0.0f));
            child.SetActive(active);
        }
        return line;
    }
    GameMangaer& Manager(bool mirror) {
        GameObject& object = Begin("Manager", {0, 0, 0});
        auto& manager = object.AddComponent<GameMangaer>();
        // The flag is set before Finish, so the manager already holds it when the object goes
        // live.
        manager.forthisLevel = mirror;
        Finish(object, 0);
        return manager;
    }
};

TEST_F(MirrorTest, MirrorChildrenTakeTheMirroredPlacesInOrderAndSwitchOn) {
    // Five in the source line, three in the mirror line; the first carries pitch and roll, which are dropped.
    const std::vector<engine::Vector3> places = {{2, 0, 5}, {3, 1, 6}, {-1, 0, 7}, {4, 0, 8}, {5, 0, 9}};
    const std::vector<engine::Vector3> turns = {{10, 90, 20}, {0, 30, 0}, {0, 270, 0}, {0, 0, 0}, {0, 45, 0}};
    Line("DominoLine", places, turns, true, {1, 0, 0});
    GameObject& mirror = Line("DominoLine (1)", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {}, false);
    Manager(true);
    Frames(1);
    // Children are paired by index. The mirror line has three, so the last two source places are
    // not used.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const engine::Transform& child = *mirror.transform().GetChild(i);
        const engine::Vector3 source = places[i];  // world positions, whatever the root
        EXPECT_TRUE(child.gameObject().activeSelf());
        EXPECT_NEAR(child.position().x, -source.x, 1e-4f);
        EXPECT_NEAR(child.position().y, source.y, 1e-4f);
        EXPECT_NEAR(child.position().z, source.z, 1e-4f);
        // The expected yaw is the source yaw plus a whole turn, negated, with pitch and roll zero.
        // The first child's 90 gives -450, which is the same turn as 270, and the second's 30
        // gives -390, the same as 330. Comparing rotations keeps whole turns from mattering.
        EXPECT_TRUE(engine::math::SameRotation(child.rotation(),
                                               engine::math::FromEuler({0, -(turns[i].y + 360), 0})));
    }
}

TEST_F(MirrorTest, TheYawNinetyCaseThroughTheControllersSetup) {
    Line("DominoLine", {{2, 0, 5}}, {{0, 90, 0}}, true);
    // The source line holds one child, so the second mirror child has no partner. Its start
    // position differs from any mirrored place, which shows whether it was touched.
    GameObject& mirror = Line("DominoLine (1)", {{9, 9, 9}, {7, 7, 7}}, {}, false);
    CameraController& controller = world().CreateObject("Bare").AddComponent<CameraController>();
    controller.SetEnabled(false);  // no scene start: only the set-up step
    controller.Setup();
    const engine::Transform& first = *mirror.transform().GetChild(0);
    EXPECT_NEAR(first.position().x, -2, 1e-4f);
    EXPECT_NEAR(first.position().z, 5, 1e-4f);
    EXPECT_TRUE(engine::math::SameRotation(first.rotation(), engine::math::FromEuler({0, -450, 0})));
    // Two whole turns added to -450 give 270, the value the angle reads back as.
    EXPECT_NEAR(first.eulerAngles().y, 270, 1e-3f);
    const engine::Transform& extra = *mirror.transform().GetChild(1);
    EXPECT_FALSE(extra.gameObject().activeSelf()) << "no place for it: left as it was";
    EXPECT_EQ(extra.position(), engine::Vector3(7, 7, 7));
}

TEST_F(MirrorTest, AMissingOrUnaskedLineLeavesTheMirrorAsTheSceneHoldsIt) {
    struct Case {
        const char* what;
        bool source, mirror, ask;
    };
    for (const Case& c :
         {Case{"no source line", false, true, true}, Case{"no mirror line", true, false, true},
          Case{"forthisLevel false", true, true, false}}) {
        SCOPED_TRACE(c.what);
        if (c.source) Line("DominoLine", {{2, 0, 5}}, {}, true);
        // In the case without a mirror line the children still exist under another name, so the
        // checks below have a child to look at.
        GameObject& mirror = Line(c.mirror ? "DominoLine (1)" : "Other", {{9, 9, 9}}, {}, false);
        GameMangaer& manager = Manager(c.ask);
        // The instance is set as soon as Finish returns, before any frame and whether or not the
        // manager mirrors its line.
        EXPECT_EQ(GameMangaer::instance.get(), &manager);
        Frames(1);
        EXPECT_FALSE(mirror.transform().GetChild(0)->gameObject().activeSelf());
        EXPECT_EQ(mirror.transform().GetChild(0)->position(), engine::Vector3(9, 9, 9));
        // Without this the lines of one case would still be found by name in the next, and a
        // missing line would not be missing.
        world().UnloadSceneObjects();
    }
}

TEST_F(MirrorTest, DominoesTheMirrorSwitchesOnJoinTheDetectorsCountOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> tags;  // of the mirror line's children; "" is untagged
        std::vector<bool> active;       // whether each starts switched on
        int sourceChildren;
        int added;
    };
    const Case cases[] = {
        {"two hidden dominoes", {"Dom", "Dom"}, {false, false}, 2, 2},
        {"one already on was counted with the level", {"Dom", "Dom"}, {true, false}, 2, 1},
        {"a child that is not a domino", {"Dom", ""}, {false, false}, 2, 1},
        {"a child with no mirrored place stays off", {"Dom", "Dom"}, {false, false}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& object = Begin("Detector", {0, 0, 0});
        Detector& detector = object.AddComponent<Detector>();
        detector.domCount = 3;  // the level as counted before the mirror line is on
        Finish(object, 0);
        // The source children all share one place, because here only their number matters: it
        // decides how many mirror children get a place.
        Line("DominoLine", std::vector<engine::Vector3>(size_t(c.sourceChildren), {1, 0, 2}), {}, true);
        GameObject& mirror = Line("DominoLine (1)", {{0, 0, 0}, {0, 0, 0}}, {}, false);
        for (int i = 0; i < 2; ++i) {
            GameObject& child = mirror.transform().GetChild(i)->gameObject();
            if (!c.tags[size_t(i)].empty()) child.SetTag(c.tags[size_t(i)]);
            // This overrides the switched-off state that Line gave the child, so each case picks
            // which dominoes start on.
            child.SetActive(c.active[size_t(i)]);
        }
        // The result is the number of tagged dominoes that this call switched on. Two hidden ones
        // give 2. It is 1 when one was already on, when one has no tag, or when the source line
        // has a place for only the first.
        EXPECT_EQ(MirrorDominoLine(), c.added);
        EXPECT_EQ(detector.domCount, 3 + c.added);
        // The first call left every child that has a place switched on, so a second call finds
        // nothing to switch on and must not raise domCount again.
        EXPECT_EQ(MirrorDominoLine(), 0) << "laid out again: nothing new to count";
        EXPECT_EQ(detector.domCount, 3 + c.added);
        world().UnloadSceneObjects();
        Frames(1);
    }
}

TEST_F(MirrorTest, TheSceneManagersMirrorLineCountsTowardsTheWinOnlyWhenItIsLaidOut) {
    for (bool ask : {true, false}) {
        SCOPED_TRACE(ask ? "forthisLevel" : "left as the scene holds it");
        GameObject& object = Begin("Detector", {0, 0, 0});
        Detector& detector = object.AddComponent<Detector>();
        detector.domCount = 1;
        Finish(object, 0);
        Line("DominoLine", {{2, 0, 5}}, {}, true);
        GameObject& mirror = Line("DominoLine (1)", {{0, 0, 0}}, {}, false);
        // The tag is what makes the hidden child count as a domino once it is switched on.
        mirror.transform().GetChild(0)->gameObject().SetTag("Dom");
        Manager(ask);
        Frames(1);
        // When the line is laid out the count goes from 1 to 2, so the mirrored domino must fall
        // as well. Otherwise the child stays hidden, and counting it would ask for a fall that
        // cannot happen.
        EXPECT_EQ(detector.domCount, ask ? 2 : 1);
        world().UnloadSceneObjects();
        Frames(1);
    }
}

TEST_F(FlowTest, GameStarterPointsTheGameAtTheHighestLevelAndAsksForHome) {
    struct Case {
        int level, currentLevel;
        std::string built;
    };
    // A fresh player; one at level 7 who last played level 2 from the list (7 is past the templates).
    for (const Case& c : {Case{-1, -1, "Level00"}, Case{7, 2, ""}}) {
        SCOPED_TRACE(c.level);
        session->settings().DeleteAll();
        // A negative level stands for a fresh player, for whom nothing at all is stored.
        if (c.level >= 0) Store({{"level", c.level}, {"current_level", c.currentLevel}, {"FIRST_ENTRY", 1}});
        ASSERT_TRUE(world().scenes().LoadNow("Boot"));
        Frames(1);
        EXPECT_EQ(world().scenes().activeName(), "Game");
        // The level to play is moved up to the highest one reached: stored values 7 and 2 become
        // 7. With nothing stored the result is 0.
        EXPECT_EQ(Stored("current_level"), std::max(c.level, 0));
        Frames(1);
        EXPECT_EQ(Controller().currentLevel, std::max(c.level, 0));
        // An empty name skips the check on the built level, as for level 7, which has no template
        // of its own.
        if (!c.built.empty()) {
            EXPECT_EQ(BuiltLevel(), c.built);
        }
        // The home screen is checked only after some time has passed, and the ball must still be
        // off because play has not begun.
        Run(1.2f);
        EXPECT_TRUE(Shown(Controller().mainScreen.get()));
        EXPECT_FALSE(BallOn());
    }
}

TEST_F(FlowTest, ALevelAskedForByNumberOpensAtOnceAndProgressMovesOnlyWithAWin) {
    // A player at level 7 who last played level 4; the maker opens level 1.
    Store({{"level", 7}, {"current_level", 4}, {"FIRST_ENTRY", 0}});
    RequestedLevel::Set(1);
    // The request is static state that outlives this test's world. The destructor clears it even
    // when a failed ASSERT leaves the function early, so later tests do not open level 1.
    struct Cleared {
        ~Cleared() { RequestedLevel::Clear(); }
    } cleared;
    ASSERT_TRUE(world().scenes().LoadNow("Boot"));
    Frames(2);
    EXPECT_EQ(world().scenes().activeName(), "Game");
    EXPECT_EQ(Controller().currentLevel, 1);
    EXPECT_EQ(BuiltLevel(), "Level01");
    Run(3.0f);
    EXPECT_TRUE(BallOn()) << "play starts at once, without the home screen";
    EXPECT_FALSE(Shown(Controller().mainScreen.get()));
    EXPECT_EQ(Stored("current_level"), 4) << "the stored progress is untouched";
    EXPECT_EQ(Stored("level"), 7);

    // A loss and a retry come back to the same level.
    GameEvent::GameLose.Raise();
    // The request survives the loss and the reload, which is why the retry builds level 1 and not
    // the stored level 4.
    Controller().RestartLevel();
    Run(4.0f);
    EXPECT_EQ(Controller().currentLevel, 1);
    EXPECT_EQ(BuiltLevel(), "Level01");
    EXPECT_EQ(Stored("current_level"), 4);

    // A win moves on as any win does: the next level is stored, and built after the reload.
    GameEvent::GameWin.Raise();
    // The level after the one just won is stored, so 1 gives 2 although 4 was stored before. The
    // highest level is only ever raised, and 2 is below 7.
    EXPECT_EQ(Stored("current_level"), 2);
    EXPECT_EQ(Stored("level"), 7) << "never lowered";
    // The win also drops the request, so that the next load follows the stored progress and does
    // not return to level 1.
    EXPECT_EQ(RequestedLevel::Get(), std::nullopt);
}

TEST_F(FlowTest, StartSceneLoadsOnlyALevelSceneWhateverIsStored) {
    using engine::StoredValue;
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, StoredValue>> stored;
        std::string scene;
    };
    // Build list: Start 0, LevelScene01 1, LevelScene02 2, Game 3.
    const std::vector<Case> cases = {
        {"nothing stored", {}, "LevelScene01"},
        {"the second level", {{"kit_level", StoredValue(2)}}, "LevelScene02"},
        {"past the last level", {{"kit_level", StoredValue(9)}}, "LevelScene02"},
        {"zero", {{"kit_level", StoredValue(0)}}, "LevelScene01"},
        {"negative", {{"kit_level", StoredValue(-3)}}, "LevelScene01"},
        {"not a whole number", {{"kit_level", StoredValue(1.5f)}}, "LevelScene01"},
        {"text", {{"kit_level", StoredValue(std::string("two"))}}, "LevelScene01"},
        // The main game's progress is its own: "level" 0 is this very scene, 3 the game scene.
        {"the main game's level 0", {{"level", StoredValue(0)}}, "LevelScene01"},
        {"the main game's level 3",
         {{"level", StoredValue(3)}, {"current_level", StoredValue(3)}},
         "LevelScene01"},
    };
    // The stored number is held within the levels that exist: 9 opens the second level scene,
    // while 0 and -3 open the first. A fraction or a text is treated like nothing stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session->settings().DeleteAll();
        for (const auto& [key, value] : c.stored) session->settings().Set(key, value);
        engine::LogCapture log;
        ASSERT_TRUE(world().scenes().LoadNow("Start"));
        Frames(3);
        EXPECT_EQ(world().scenes().activeName(), c.scene);
        EXPECT_EQ(log.ErrorCount(), 0);
        // The stored value stays as it was even when another level was opened, so a 9 is still 9
        // after LevelScene02 has loaded.
        for (const auto& [key, value] : c.stored) EXPECT_EQ(session->settings().Get(key), value) << key;
        if (c.stored.empty()) {
            EXPECT_FALSE(session->settings().HasKey("kit_level")) << "reading stores nothing";
        }
    }
}

TEST_F(FlowTest, StartSceneWithoutLevelScenesStaysAndSaysSo) {
    // The list keeps Start, so that scene can still load, and names no level scene for it to go on
    // to.
    Write("scenes/nolevels.json", R"({"scenes": ["Start", "Game"]})");
    world().scenes().UseBuildList("nolevels");
    engine::LogCapture log;
    ASSERT_TRUE(world().scenes().LoadNow("Start"));
    // Several frames are run so that a second attempt, with a second error, would show up in the
    // count below.
    Frames(3);
    EXPECT_EQ(world().scenes().activeName(), "Start");
    EXPECT_TRUE(log.Contains("no level scene", engine::LogLevel::Error));
    EXPECT_EQ(log.ErrorCount(), 1) << "said once; nothing is loaded again";
}

TEST_F(FlowTest, LevelScenesAreTheLevelNamedScenesInBuildOrder) {
    EXPECT_EQ(LevelScenes::Count(), 2);
    EXPECT_EQ(LevelScenes::BuildIndexOf(1), 1);
    EXPECT_EQ(LevelScenes::BuildIndexOf(2), 2);
    // Levels are numbered from 1, so with two level scenes 0 is as much out of range as -1 and 3.
    for (int level : {-1, 0, 3}) EXPECT_EQ(LevelScenes::BuildIndexOf(level), std::nullopt) << level;
    EXPECT_EQ(LevelScenes::LevelAt(2), 2);
    // Indexes 0 and 3 are in the build list but hold Start and Game, which are not levels. Indexes
    // -1 and 4 lie outside the list.
    for (int index : {-1, 0, 3, 4}) EXPECT_EQ(LevelScenes::LevelAt(index), std::nullopt) << index;

    engine::LogCapture log;
    EXPECT_FALSE(LevelScenes::StoreLevel(3));
    EXPECT_FALSE(session->settings().HasKey("kit_level")) << "a level that is not there is refused";
    EXPECT_TRUE(log.Contains("no level scene 3", engine::LogLevel::Error));
    EXPECT_TRUE(LevelScenes::StoreLevel(2));
    EXPECT_EQ(Stored("kit_level"), 2);
    EXPECT_FALSE(session->settings().dirty()) << "written to disk at once";
}

TEST_F(FlowTest, ALevelSceneMirrorsItsLineOnlyWhenItAsks) {
    // The first level scene mirrors its line when it starts; the second keeps its mirror line off.
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(world().scenes().LoadNow("LevelScene0" + std::to_string(level)));
        Frames(1);
        // The lookup gives null while the mirrored domino is switched off, so finding it shows
        // that the line was laid out.
        GameObject* mirrored = GameObject::Find("DominoLine (1)/M0");
        EXPECT_EQ(mirrored != nullptr, level == 1);
        if (mirrored) {
            EXPECT_NEAR(mirrored->transform().position().x, -2, 1e-4f);
        }
    }
}

TEST_F(FlowTest, LevelTextShowsTheStageToBePlayed) {
    GameObject& label = Begin("Stage", {0, 0, 0});
    auto& text = label.AddComponent<engine::Text>();
    auto& stage = label.AddComponent<LevelText>();
    Finish(label, 0);
    // The label picks up the Text on its own object without being given one.
    EXPECT_EQ(stage.levelText.get(), &text);
    EXPECT_EQ(text.text, "STAGE 1") << "a first launch";
    Store({{"current_level", 4}});
    // Switching the object off and on makes the label read the settings again. The stored level
    // counts from 0, so 4 is shown as stage 5.
    label.SetActive(false);
    label.SetActive(true);
    EXPECT_EQ(text.text, "STAGE 5");

    GameObject& bare = Begin("Bare", {0, 0, 0});
    auto& nothing = bare.AddComponent<LevelText>();
    Finish(bare, 0);
    // With no Text on the object the reference stays empty, and the component must start without
    // one.
    EXPECT_FALSE(nothing.levelText);
}

TEST_F(FlowTest, LevelTextSpeaksThePlayersLanguageOnceTheTableIsReady) {
    using Tamber::Localization::LocalizationManager;
    // The tables are read from the game's asset folder, so the test also fails if a shipped table
    // loses or changes the stage text.
    auto shipped = [](const char* name) {
        std::ifstream in(std::filesystem::path(CHAINSHOT_ASSET_DIR) / "texts" / name);
        std::stringstream text;
        text << in.rdbuf();
        return std::make_shared<engine::TextAsset>(engine::TextAsset{name, text.str()});
    };
    struct Case {
        LocalizationManager::Language language;
        const char* text;
    };
    for (const Case& c : {Case{LocalizationManager::Language::CHINESE, "\u7b2c5\u5173"},
                          Case{LocalizationManager::Language::ENGLISH, "STAGE 5"}}) {
        SCOPED_TRACE(c.text);
        Store({{"current_level", 4}});
        GameObject& texts = Begin("Texts", {0, 0, 0});
        auto& manager = texts.AddComponent<LocalizationManager>();
        manager.defaultyLanguage = c.language;
        manager.localizationChineseSimplified = shipped("localization_zh_hans.json");
        manager.localizationOthers = shipped("localization_en.json");
        Finish(texts, 0);
        // Shown before the table has loaded, as a label on the first screen is.
        GameObject& label = Begin("Stage", {0, 0, 0});
        auto& text = label.AddComponent<engine::Text>();
        label.AddComponent<LevelText>();
        Finish(label, 0);
        // The label was finished before these frames ran, so it has to replace its text by itself
        // once the table is ready.
        Frames(3);
        ASSERT_TRUE(manager.isReady());
        EXPECT_EQ(text.text, c.text);
        world().UnloadSceneObjects();
        Frames(1);
    }
}

}  // namespace
}  // namespace flowtest
