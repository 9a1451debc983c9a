// Earned stars: the rule from tries to stars, the best kept per level across wins, the keys in a real
// SQLite file beside the progress keys, damaged stored values, and the controller counting a loss or a
// shot given up from the pause popup as a try and showing a win's stars on its win screen.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Image.h"
#include "game/ball/PlayerControl.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelStars.h"
#include "game/flow/StarRow.h"
#include "tests/game/flow/FlowTestSupport.h"

namespace flowtest {
namespace {

using Tamber::Manager::GameEvent;

TEST(LevelStarsRule, TheTryAWinComesAtDecidesItsStars) {
    struct Case {
        int triesBefore, stars;
    };
    for (const Case c :
         {Case{0, 3}, Case{1, 2}, Case{2, 2}, Case{3, 1}, Case{4, 1}, Case{1000, 1}, Case{-1, 3}})
        EXPECT_EQ(LevelStars::StarsForTries(c.triesBefore), c.stars) << c.triesBefore << " tries before";
}

class LevelStarsTest : public FlowTest {
protected:
    // Plays level `level`: `losses` tries that do not win, then a win; the stars it earned.
    static int Play(int level, int losses) {
        for (int i = 0; i < losses; ++i) LevelStars::CountTry(level);
        return LevelStars::RecordWin(level);
    }
    // A star row of three images, as the win screen and every level icon carry.
    StarRow& Row() {
        GameObject& object = world().CreateObject("Stars");
        auto& row = object.AddComponent<StarRow>();
        for (int i = 0; i < 3; ++i)
            row.stars.emplace_back(&world()
                                        .CreateObject("Star " + std::to_string(i), &object.transform())
                                        .AddComponent<engine::Image>());
        return row;
    }
    static std::vector<bool> Filled(const StarRow& row) {
        std::vector<bool> filled;
        for (const auto& star : row.stars) filled.push_back(star->color == row.filledColor);
        return filled;
    }
};

TEST_F(LevelStarsTest, EachWinEarnsByItsTryAndTheLevelKeepsItsBest) {
    struct Win {
        int losses, earned, best;
    };
    // One level played again and again: a later, worse win never lowers the best; tries start over at each
    // win, so a replay won at once earns three.
    const Win wins[] = {{2, 2, 2}, {4, 1, 2}, {0, 3, 3}, {1, 2, 3}};
    for (const Win& w : wins) {
        SCOPED_TRACE(testing::Message() << w.losses << " losses");
        EXPECT_EQ(Play(4, w.losses), w.earned);
        EXPECT_EQ(LevelStars::Best(4), w.best);
        EXPECT_EQ(LevelStars::Tries(4), 0);
    }
    EXPECT_EQ(LevelStars::Best(3), 0) << "levels are kept apart";
    EXPECT_EQ(LevelStars::Best(5), 0);
    EXPECT_EQ(LevelStars::Listing(6), "stage 5: 3 stars");
    Play(0, 3);
    EXPECT_EQ(LevelStars::Listing(6), "stage 1: 1 star, stage 5: 3 stars");
}

TEST_F(LevelStarsTest, TriesAndStarsAreInTheFileAtOnceUnderTheirOwnKeys) {
    Store({{"level", 7}, {"current_level", 3}, {"FIRST_ENTRY", 1}});
    ASSERT_TRUE(session->settings().Flush());
    LevelStars::CountTry(3);
    LevelStars::CountTry(3);
    EXPECT_FALSE(session->settings().dirty()) << "a try is flushed when counted";
    {
        // The app killed now: the file holds the tries, so the next win cannot earn three.
        auto reopened = engine::StoredSettings::Open(session->settings().file());
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetInt("tries_3", -1), 2);
        EXPECT_FALSE(reopened->HasKey("stars_3"));
    }
    EXPECT_EQ(LevelStars::RecordWin(3), 2);
    EXPECT_FALSE(session->settings().dirty()) << "a win is flushed when recorded";
    auto reopened = engine::StoredSettings::Open(session->settings().file());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("stars_3", -1), 2);
    EXPECT_EQ(reopened->GetInt("tries_3", -1), 0);
    EXPECT_EQ(reopened->GetInt("level", -1), 7) << "the progress keys keep their meaning";
    EXPECT_EQ(reopened->GetInt("current_level", -1), 3);
    EXPECT_EQ(reopened->GetInt("FIRST_ENTRY", -1), 1);
    std::vector<std::string> keys;
    for (const auto& [key, value] : reopened->Snapshot()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"FIRST_ENTRY", "current_level", "level", "stars_3", "tries_3"}));
}

TEST_F(LevelStarsTest, DamagedStoredValuesReadAsNoneWithAnErrorAndAWinWritesOver) {
    struct Case {
        const char* key;
        engine::StoredValue value;
    };
    const Case cases[] = {{"stars_1", std::string("three")},
                          {"stars_1", 7},
                          {"stars_1", -1},
                          {"stars_1", 2.0f},
                          {"tries_1", -4},
                          {"tries_1", std::string("x")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + (" = " + c.value.ToString()));
        session->settings().DeleteAll();
        session->settings().Set(c.key, c.value);
        engine::LogCapture log;
        EXPECT_EQ(std::string(c.key) == "stars_1" ? LevelStars::Best(1) : LevelStars::Tries(1), 0);
        EXPECT_TRUE(log.Contains(c.key, engine::LogLevel::Error)) << "the error names the key";
        EXPECT_EQ(session->settings().Get(c.key), c.value) << "reading loses nothing";
        EXPECT_EQ(LevelStars::RecordWin(1), 3);
        EXPECT_EQ(session->settings().GetInt("stars_1", -1), 3);
    }
}

TEST_F(LevelStarsTest, StarRowsFillTheirFirstStarsAndShowTheRuleWhileOneIsEmpty) {
    StarRow& row = Row();
    row.missingNote = &world().CreateObject("Rule");
    struct Case {
        int count, shown;
        std::vector<bool> filled;
    };
    for (const Case& c :
         {Case{3, 3, {true, true, true}}, Case{2, 2, {true, true, false}}, Case{0, 0, {false, false, false}},
          Case{9, 3, {true, true, true}}, Case{-2, 0, {false, false, false}}}) {
        SCOPED_TRACE(c.count);
        row.Show(c.count);
        EXPECT_EQ(row.shown(), c.shown);
        EXPECT_EQ(Filled(row), c.filled);
        EXPECT_EQ(row.missingNote->activeSelf(), c.shown < 3);
    }
}

TEST_F(LevelStarsTest, EarnedStarsPopInOneAfterAnotherOnUnscaledTime) {
    StarRow& row = Row();
    row.popSeconds = 0.3f;
    row.popDelay = 0.5f;
    row.popInterval = 0.2f;
    engine::Time::SetTimeScale(0);  // the win screen shows while a game is paused too
    row.Show(2);
    auto scale = [&row](int i) { return row.stars[static_cast<size_t>(i)]->transform().localScale().x; };
    Frames(1);
    EXPECT_EQ(scale(0), 0);
    EXPECT_EQ(scale(1), 0);
    EXPECT_EQ(scale(2), 1) << "an empty star is there from the start";
    Run(0.6f);
    EXPECT_GT(scale(0), 0);
    EXPECT_EQ(scale(1), 0) << "the second waits its turn";
    Run(0.6f);
    EXPECT_FLOAT_EQ(scale(0), 1);
    EXPECT_FLOAT_EQ(scale(1), 1);
    engine::Time::SetTimeScale(1);
}

TEST_F(LevelStarsTest, IconsShowTheBestStarsOfFinishedLevelsAndNoneWhenLocked) {
    Store({{"stars_0", 3}, {"stars_2", 1}, {"stars_6", 2}});
    struct Case {
        int index;
        bool row;
        int shown;
    };
    // Reached: level 4. Level 1 was passed unwon (skipped, or won before stars were kept): empty stars.
    for (const Case c :
         {Case{0, true, 3}, Case{1, true, 0}, Case{2, true, 1}, Case{4, false, 0}, Case{6, false, 0}}) {
        SCOPED_TRACE(c.index);
        GameObject& icon = world().CreateObject("Icon");
        auto& level = icon.AddComponent<LevelController>();
        StarRow& row = Row();
        level.stars = &row;
        level.finishedMark = &row.gameObject();
        level.Setup(nullptr, c.index, 4);
        EXPECT_EQ(row.gameObject().activeSelf(), c.row);
        EXPECT_EQ(row.shown(), c.shown);
    }
}

// The controller: which plays count as tries and what the win screen shows.
class StarsFlowTest : public LevelStarsTest {
protected:
    CameraController& Play(int level) {
        Store({{"current_level", level}, {"level", level}, {"FIRST_ENTRY", 1}});
        CameraController& controller = LoadGame();
        Run(2.8f);
        controller.winStars = &Row();
        return controller;
    }
    // The ball of the level, away on its shot (launched as a release launches it) or not.
    void Ball(bool away) {
        auto& ball = world().CreateObject("Shot").AddComponent<PlayerControl>();
        if (away) ball.StartRoutine(ball.RigidBodyMovement());
        ASSERT_EQ(ball.Launched(), away);
    }
};

TEST_F(StarsFlowTest, ALossCountsATryAndTheWinScreenShowsTheStarsOfTheWin) {
    CameraController& lost = Play(2);
    GameEvent::GameLose.Raise();
    GameEvent::GameLose.Raise();
    EXPECT_EQ(Stored("tries_2"), 1) << "one loss, one try";
    EXPECT_FALSE(session->settings().dirty());
    lost.RestartLevel();
    world().UnloadSceneObjects();

    CameraController& won = Play(2);
    GameEvent::GameWin.Raise();
    EXPECT_EQ(Stored("stars_2"), 2);
    EXPECT_EQ(Stored("current_level"), 3);
    EXPECT_EQ(won.winStars->shown(), 2);
    EXPECT_EQ(Filled(*won.winStars), (std::vector<bool>{true, true, false}));
    GameEvent::GameLose.Raise();
    EXPECT_EQ(Stored("tries_2"), 0) << "nothing after the win counts as a try";
    EXPECT_EQ(Stored("tries_3", 0), 0);
}

TEST_F(StarsFlowTest, RetryOrHomeFromThePausePopupCountsATryOnlyWithTheBallAway) {
    struct Case {
        bool home, away;
        int tries;
    };
    for (const Case c :
         {Case{false, false, 0}, Case{false, true, 1}, Case{true, false, 0}, Case{true, true, 1}}) {
        SCOPED_TRACE(testing::Message() << (c.home ? "home" : "retry") << (c.away ? ", ball away" : ""));
        session->settings().DeleteAll();
        CameraController& controller = Play(1);
        Ball(c.away);
        controller.PauseGame();
        Run(0.6f);
        if (c.home)
            controller.BackToHome();
        else
            controller.RestartLevel();
        EXPECT_EQ(Stored("tries_1", 0), c.tries);
        Run(0.6f);
        world().UnloadSceneObjects();
    }
}

TEST_F(StarsFlowTest, TheLevelListShowsTheBestStarsOfTheLevelsFinished) {
    Store({{"stars_0", 3}, {"stars_1", 1}, {"stars_4", 2}});
    CameraController& controller = Play(3);
    engine::LogCapture log;
    controller.ShowList();
    EXPECT_TRUE(log.Contains("stars of stage 1: 3 stars, stage 2: 1 star", engine::LogLevel::Info));
    EXPECT_FALSE(log.Contains("stage 5")) << "a locked level shows no stars";
}

}  // namespace
}  // namespace flowtest
