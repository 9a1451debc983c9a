// What the game tells the player about a level: the shipped hints table read whole, in part or not at all;
// the stored count of failed tries; the tip of a level and of a random one; the Hint button after three
// failed tries and the ghost of the first leg only once it is pressed; the word on the last level's win.
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Text.h"
#include "game/flow/AllLevelsDone.h"
#include "game/flow/LevelHintTable.h"
#include "game/flow/LevelHints.h"
#include "game/flow/RouteGhost.h"
#include "tests/game/flow/FlowTestSupport.h"

namespace flowtest {
namespace {

using Tamber::Manager::GameEvent;

// ---- the table ----

TEST(LevelHintTable, ReadsEveryEntryWithItsTurnAndTip) {
    engine::LogCapture log;
    const auto table = LevelHintTable::Parse(
        R"({"levels": [{"level": 0, "turn": 0.0}, {"level": 17, "turn": -59.75, "tip": "tip_shadow"},
                       {"level": 3, "tip": "tip_gate"}, {"level": 4, "turn": null}], "made by": "make_hints"})",
        "hints.json");
    ASSERT_TRUE(table);
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(table->size(), 4u);
    ASSERT_NE(table->Find(17), nullptr);
    EXPECT_FLOAT_EQ(*table->Find(17)->turn, -59.75f);
    EXPECT_EQ(table->Find(17)->tip, "tip_shadow");
    EXPECT_FLOAT_EQ(*table->Find(0)->turn, 0.0f);
    EXPECT_TRUE(table->Find(0)->tip.empty());
    EXPECT_FALSE(table->Find(3)->turn) << "a tip without a winning aim";
    EXPECT_FALSE(table->Find(4)->turn);
    EXPECT_EQ(table->Find(5), nullptr);
}

TEST(LevelHintTable, TextThatIsNoTableGivesNothingAndSaysWhy) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case c :
         {Case{"", "is not JSON"}, Case{R"({"levels": [)", "is not JSON"},
          Case{"[]", "has no \"levels\" list"}, Case{R"({"levels": {"0": 1}})", "has no \"levels\" list"},
          Case{R"({"level": []})", "has no \"levels\" list"}}) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        EXPECT_FALSE(LevelHintTable::Parse(c.text, "hints.json"));
        EXPECT_TRUE(log.Contains(std::string("hints.json ") + c.error, engine::LogLevel::Error));
    }
}

TEST(LevelHintTable, ABrokenEntryIsLeftOutAndTheOthersKept) {
    engine::LogCapture log;
    const auto table = LevelHintTable::Parse(R"({"levels": [
        {"level": 0, "turn": 5},
        {"turn": 3},
        {"level": -1, "turn": 3},
        {"level": 2.5},
        {"level": 3, "turn": "left"},
        {"level": 4, "turn": 400},
        {"level": 5, "tip": 7},
        7,
        {"level": 0, "turn": -5},
        {"level": 6, "turn": -180}]})",
                                             "hints.json");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 2u);
    EXPECT_FLOAT_EQ(*table->Find(0)->turn, 5.0f) << "of two entries for one level the first stands";
    EXPECT_FLOAT_EQ(*table->Find(6)->turn, -180.0f);
    for (int level : {2, 3, 4, 5}) EXPECT_EQ(table->Find(level), nullptr) << level;
    EXPECT_EQ(log.ErrorCount(), 8);
    EXPECT_TRUE(log.Contains("hints.json, entry 1: \"level\" is missing; the entry is left out"));
    EXPECT_TRUE(log.Contains("entry 5: \"turn\""));
    EXPECT_TRUE(log.Contains("entry 8: level 0 is listed before; the first entry stands"));
}

// ---- in the game scene ----

// The flow tests' game scene with the hints: LevelHints beside the controller, a tip and the hint's line in
// the in-game screen with the Hint button, the route ghost, and the word on the win screen.
std::string HintsScene() {
    std::string scene = GameScene();
    auto replace = [&scene](const std::string& from, const std::string& to) {
        const size_t at = scene.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        scene.replace(at, from.size(), to);
    };
    replace(R"({"name": "Ball", "components")", R"({"name": "Ball", "position": [0, 0.35, 0], "components")");
    replace(R"({"name": "InGame", "active": false})", R"({"name": "InGame", "active": false, "children": [
        {"name": "HintButton", "active": false},
        {"name": "Aim"},
        {"name": "Tip", "active": false, "components": [{"type": "Text"}]},
        {"name": "Route", "active": false}]})");
    replace(R"({"name": "Win", "active": false, "components": [)", R"({"name": "Win", "active": false,
        "children": [{"name": "Title"}, {"name": "Done", "active": false}], "components": [
        {"type": "AllLevelsDone", "fields": {"cameraController": {"object": "Controller"},
            "notice": {"object": "UI/Win/Done"}, "title": {"object": "UI/Win/Title"}}},)");
    replace(R"("failedParticleTemplates": [{"prefab": "effects/LoseEmoji"}]}}]})",
            R"("failedParticleTemplates": [{"prefab": "effects/LoseEmoji"}]}},
        {"type": "LevelHints", "fields": {"hintsFile": "levels/hints.json",
            "hintButton": {"object": "UI/InGame/HintButton"}, "aimHint": {"object": "UI/InGame/Aim"},
            "tipLabel": {"object": "UI/InGame/Tip"}, "routeHint": {"object": "UI/InGame/Route"},
            "routeGhost": {"object": "Ghost"}, "ball": {"object": "Ball"}}}]},
    {"name": "Ghost", "components": [{"type": "RouteGhost", "fields": {
        "dashTemplate": {"object": "Ghost/Dash"}, "endRing": {"object": "Ghost/Ring"}}}],
     "children": [{"name": "Dash", "active": false, "components": [{"type": "LineRenderer"}]},
                  {"name": "Ring", "active": false, "components": [{"type": "LineRenderer"}]}]})");
    return scene;
}

// Level 0 wins at a quarter turn to the right, level 1 straight ahead and has a tip, level 2 has a tip and no
// winning aim, level 3 wins a little left; level 4 has no entry.
const char* kHints = R"({"levels": [{"level": 0, "turn": 90}, {"level": 1, "turn": 0, "tip": "tip_shadow"},
    {"level": 2, "tip": "tip_gate"}, {"level": 3, "turn": -45}]})";

class LevelHintsTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Write("scenes/Game.json", HintsScene());
        WriteHints(kHints);
    }
    void WriteHints(const std::string& text) {
        Write("levels/hints.json", text);
        engine::Assets::ClearCache();
    }
    // Loads the game scene at a level and plays until the ball takes input.
    CameraController& Play(int level) {
        Store({{"current_level", level}, {"level", level}, {"FIRST_ENTRY", 1}});
        LoadGame();
        Run(2.8f);
        EXPECT_TRUE(Controller().playing());
        return Controller();
    }
    static LevelHints& Hints() { return *GameObject::Find("Controller")->GetComponent<LevelHints>(); }
    static RouteGhost& Ghost() { return *GameObject::Find("Ghost")->GetComponent<RouteGhost>(); }
    // Whether a part of the in-game screen is switched on (the screen itself may be off).
    static bool Active(const char* name) {
        GameObject* ui = GameObject::Find("UI");
        const engine::Transform* part = ui ? ui->transform().Find(std::string("InGame/") + name) : nullptr;
        EXPECT_NE(part, nullptr) << name;
        return part && part->gameObject().activeSelf();
    }
    void Lose() {
        GameEvent::GameLose.Raise();
        Run(0.5f);
        world().UnloadSceneObjects();
    }
};

TEST_F(LevelHintsTest, TheHintButtonShowsAfterThreeFailedTriesAndTheHintOnlyWhenAsked) {
    for (int tries = 0; tries < 3; ++tries) {
        SCOPED_TRACE(tries);
        Play(0);
        EXPECT_FALSE(Hints().hintOffered());
        EXPECT_FALSE(Active("HintButton"));
        Lose();
        EXPECT_EQ(Stored("tries_0"), tries + 1);
    }
    CameraController& controller = Play(0);
    EXPECT_TRUE(Hints().hintOffered());
    EXPECT_TRUE(Active("HintButton"));
    EXPECT_TRUE(controller.inGameScreen->activeInHierarchy());
    Run(5);
    EXPECT_FALSE(Hints().hintShown()) << "never shown unasked";
    EXPECT_FALSE(Ghost().shown());
    EXPECT_FALSE(Active("Route"));
    EXPECT_TRUE(Active("Aim"));

    Hints().ShowHint();
    EXPECT_TRUE(Hints().hintShown());
    EXPECT_TRUE(Ghost().shown());
    EXPECT_TRUE(Active("Route"));
    EXPECT_FALSE(Active("Aim")) << "the hint's line takes the place of the line on how to aim";
    EXPECT_FALSE(Active("HintButton"));

    // Another level keeps its own count.
    world().UnloadSceneObjects();
    Play(3);
    EXPECT_FALSE(Hints().hintOffered());
    EXPECT_EQ(Stored("tries_3"), -1);
}

TEST_F(LevelHintsTest, TheGhostRunsAlongTheWinningTurnToTheFirstSolidThingPastShadowTraps) {
    Store({{"tries_0", 3}});
    Play(0);
    // A quarter turn right of the ball's start: a wall 3 along, a shadow trap (not seen by the aim) before
    // it.
    GameObject& wall = Box("Wall", {3, 0.35f, 0}, {1, 1, 1});
    GameObject& shadow = Box("Shadow", {1.5f, 0.35f, 0}, {0.6f, 1, 0.6f}, 0, "Shadow", true);
    shadow.SetLayer(engine::Physics::IgnoreRaycastLayer);
    Frames(1);
    Hints().ShowHint();
    EXPECT_TRUE(Ghost().struck());
    EXPECT_NEAR(Ghost().end().x, 2.5f, 1e-3f);
    EXPECT_NEAR(Ghost().end().z, 0, 1e-3f);
    EXPECT_NEAR(Ghost().end().y, 0.35f, 1e-3f) << "at the height of the ball";
    // Dashes from 0.45 out, every 0.5: 0.45, 0.95, 1.45, 1.95, 2.45 (cut at the wall).
    EXPECT_EQ(Ghost().dashCount(), 5);
    const auto& dash = GameObject::Find("Ghost")->transform().GetChild(2)->gameObject();
    EXPECT_TRUE(dash.activeSelf());
    EXPECT_TRUE(GameObject::Find("Ghost/Ring")->activeSelf());

    // A part that moves into the leg cuts it where it stands, frame by frame.
    wall.transform().SetPosition({2, 0.35f, 0});
    Frames(2);
    EXPECT_NEAR(Ghost().end().x, 1.5f, 1e-3f);
    EXPECT_EQ(Ghost().dashCount(), 3);
    // Nothing on the way: the leg runs as far as the aim line reaches, with no ring.
    engine::Destroy(wall);
    Frames(2);
    EXPECT_FALSE(Ghost().struck());
    EXPECT_NEAR(Ghost().end().x, Ghost().maxLength, 1e-3f);
    EXPECT_FALSE(GameObject::Find("Ghost/Ring"));

    // The outcome puts it away.
    GameEvent::GameLose.Raise();
    EXPECT_FALSE(Ghost().shown());
    EXPECT_EQ(Ghost().dashCount(), 0);
}

TEST_F(LevelHintsTest, ALevelsTipTakesThePlaceOfTheAimLineAndARandomLevelSaysItIsOne) {
    struct Case {
        int level;
        const char* tip;
    };
    for (const Case c :
         {Case{1, "tip_shadow"}, Case{2, "tip_gate"}, Case{3, ""}, Case{7, "tip_random_level"}}) {
        SCOPED_TRACE(c.level);
        Play(c.level);
        EXPECT_EQ(Hints().tip(), c.tip);
        const bool tip = *c.tip != 0;
        EXPECT_EQ(Active("Tip"), tip);
        EXPECT_EQ(Active("Aim"), !tip);
        // No text tables in this scene: the label shows the key.
        if (tip) {
            const engine::Transform* label = GameObject::Find("UI")->transform().Find("InGame/Tip");
            EXPECT_EQ(label->gameObject().GetComponent<engine::Text>()->text, c.tip);
        }
        world().UnloadSceneObjects();
    }
}

TEST_F(LevelHintsTest, AMissingBrokenOrIncompleteTableOffersNoHintAndSaysSo) {
    struct Case {
        const char* name;
        const char* table;  // null: no file
        int level;
        const char* error;
    };
    for (const Case c :
         {Case{"no file", nullptr, 0, "no hints table"}, Case{"not JSON", "{\"levels\": [", 0, "is not JSON"},
          Case{"the level's entry broken", R"({"levels": [{"level": 0, "turn": "right"}]})", 0,
               "has no entry for level 0"},
          Case{"no entry for the level", kHints, 4, "has no entry for level 4"},
          Case{"an entry without a turn", kHints, 2, nullptr}}) {
        SCOPED_TRACE(c.name);
        if (c.table) {
            WriteHints(c.table);
        } else {
            std::filesystem::remove(assets.path() / "levels/hints.json");
            engine::Assets::ClearCache();
        }
        session->settings().SetInt("tries_" + std::to_string(c.level), 5);
        engine::LogCapture log;
        Play(c.level);
        EXPECT_FALSE(Hints().hintOffered());
        EXPECT_FALSE(Active("HintButton"));
        if (c.error) {
            EXPECT_TRUE(log.Contains(c.error, engine::LogLevel::Error));
        }
        Hints().ShowHint();
        EXPECT_FALSE(Hints().hintShown());
        EXPECT_FALSE(Ghost().shown());
        EXPECT_TRUE(Controller().playing()) << "the level plays on";
        world().UnloadSceneObjects();
    }
}

TEST_F(LevelHintsTest, TheLastLevelsWinSaysEveryLevelIsDoneAndNoOtherDoes) {
    for (int level : {3, 4, 6}) {
        SCOPED_TRACE(level);
        Play(level);
        GameEvent::GameWin.Raise();
        Run(0.1f);
        AllLevelsDone& done = *GameObject::Find("UI/Win")->GetComponent<AllLevelsDone>();
        const bool last = level == kTemplates - 1;
        EXPECT_EQ(done.showing(), last);
        EXPECT_EQ(GameObject::Find("UI/Win/Done") != nullptr, last);
        EXPECT_EQ(GameObject::Find("UI/Win/Title") != nullptr, !last);
        world().UnloadSceneObjects();
    }
}

}  // namespace
}  // namespace flowtest
