// The level solver on a small level of its own: one mirror sends the straight shot into a line of nine
// dominoes (OneMirrorLevel.json); variants turn the level or ask for more dominoes than it has.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Solver.h"
#include "engine/platform/TemporaryFolder.h"
#include "kit/manager/GameEvent.h"

namespace {

const std::filesystem::path kLevel =
    std::filesystem::path(CHAINSHOT_TEST_DIR) / "app/solver/OneMirrorLevel.json";

nlohmann::json ReadLevel() {
    std::ifstream in(kLevel);
    return nlohmann::json::parse(in);
}

// The level turned `degrees` to the right about the ball's start, so only that turn wins.
nlohmann::json TurnedLevel(float degrees) {
    nlohmann::json scene = ReadLevel();
    for (auto& object : scene["objects"]) {
        if (object["name"] != "Level00") continue;
        nlohmann::json shifted = {{"name", "Shift"}, {"position", {0, 0, 4}}, {"children", {object}}};
        object = {{"name", "Turned"},
                  {"position", {0, 0, -4}},
                  {"rotation", {0, degrees, 0}},
                  {"children", {shifted}}};
    }
    return scene;
}

// The solver's output without its last line, which tells the time taken.
std::string Table(const std::string& output) {
    const size_t last = output.rfind('\n', output.size() >= 2 ? output.size() - 2 : 0);
    return last == std::string::npos ? output : output.substr(0, last + 1);
}

class SolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.empty());
        options_.scene = kLevel.string();
    }

    // Writes a variant of the level and points the options at it.
    void UseVariant(const nlohmann::json& scene) {
        const auto file = folder_ / "Variant.json";
        std::ofstream(file) << scene.dump();
        options_.scene = file.string();
    }

    app::SceneFacts Facts() {
        std::string error;
        auto facts = app::ReadSceneFacts(options_, error);
        EXPECT_TRUE(facts) << error;
        return facts.value_or(app::SceneFacts{});
    }

    engine::TemporaryFolder scratch_{"solver-test"};
    std::filesystem::path folder_ = scratch_.path();
    app::SolverOptions options_;
};

TEST(ParseLevelRange, ReadsOneLevelOrARangeAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool valid;
        int first, last;
    };
    const Case cases[] = {
        {"7", true, 7, 7},     {"0-29", true, 0, 29},  {"4-4", true, 4, 4}, {"", false, 0, 0},
        {"-1", false, 0, 0},   {"9-3", false, 0, 0},   {"3-", false, 0, 0}, {"x", false, 0, 0},
        {"3-9x", false, 0, 0}, {"1-2-3", false, 0, 0},
    };
    for (const Case& c : cases) {
        auto range = app::ParseLevelRange(c.text);
        ASSERT_EQ(range.has_value(), c.valid) << c.text;
        if (!range) continue;
        EXPECT_EQ(range->first, c.first) << c.text;
        EXPECT_EQ(range->last, c.last) << c.text;
    }
}

TEST_F(SolverTest, StraightShotWinsAndATurnAwayIsLostToTheBallTimer) {
    const app::SceneFacts facts = Facts();
    EXPECT_EQ(facts.levelCount, 1);           // no level flow: the scene's own level
    EXPECT_FLOAT_EQ(facts.gains.speed, 120);  // the level's own; the fine gain is the component's default
    EXPECT_FLOAT_EQ(facts.gains.fineSpeed, 20);
    const size_t winListeners = Tamber::Manager::GameEvent::GameWin.count();

    std::string error;
    const app::AimTrial win = app::PlayAim(0, 0, options_, facts, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(win.outcome, app::Outcome::Won);
    EXPECT_EQ(win.fallen, 9);
    EXPECT_EQ(win.dominoes, 9);
    EXPECT_TRUE(win.onScreen);

    const app::AimTrial miss = app::PlayAim(0, 90, options_, facts, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(miss.outcome, app::Outcome::Lost);
    EXPECT_EQ(miss.fallen, 0);
    EXPECT_NEAR(miss.seconds, 2.0, 0.15);  // the detector's ball timer
    // The finger sweeps 95 degrees at 120 a width, then eases back 5 at 20 a width: it lets go 0.54 widths
    // right of the ball, off this level's screen.
    EXPECT_NEAR(miss.drag, 95 / 120.0 - 5 / 20.0, 1e-4);
    EXPECT_FALSE(miss.onScreen);
    // Every world went with its listeners.
    EXPECT_EQ(Tamber::Manager::GameEvent::GameWin.count(), winListeners);
}

TEST_F(SolverTest, TheDragTurnsTheBallByTheAskedAngle) {
    // The whole level turned 30 degrees to the right about the ball's start: only that turn wins.
    nlohmann::json scene = TurnedLevel(30);
    UseVariant(scene);
    options_.aims = 12;
    options_.refine = false;
    const app::LevelReport report = app::SolveLevel(0, options_, Facts());
    ASSERT_EQ(report.error, "");
    ASSERT_EQ(report.sweep.size(), 12u);
    for (const app::AimTrial& trial : report.sweep) {
        EXPECT_EQ(trial.outcome == app::Outcome::Won, trial.turn == 30.0f) << "turn " << trial.turn;
    }
    EXPECT_TRUE(report.refined.empty());
    EXPECT_FLOAT_EQ(report.winningDegrees(), 30);  // unrefined, the one win stands for its sweep step
}

TEST_F(SolverTest, RefinementMeasuresTheWinningWindowEdgeToEdge) {
    options_.aims = 8;  // 45 degrees apart: only the straight shot wins, and the window is narrower
    options_.fineStep = 1;
    const app::LevelReport report = app::SolveLevel(0, options_, Facts());
    ASSERT_EQ(report.error, "");
    EXPECT_FALSE(report.limited);
    const std::vector<float> wins = report.winningTurns();
    ASSERT_GE(wins.size(), 2u);
    // One window at the straight shot, wider than one aim, without holes, and a loss tried on either side.
    EXPECT_LE(wins.front(), 0);
    EXPECT_GE(wins.back(), 0);
    EXPECT_FLOAT_EQ(wins.back() - wins.front(), static_cast<float>(wins.size() - 1));
    auto outcomeAt = [&](float turn) {
        for (const auto* list : {&report.sweep, &report.refined})
            for (const app::AimTrial& t : *list)
                if (std::abs(t.turn - turn) < 1e-3f) return t.outcome;
        return app::Outcome::NoPlay;
    };
    EXPECT_EQ(outcomeAt(wins.front() - 1), app::Outcome::Lost);
    EXPECT_EQ(outcomeAt(wins.back() + 1), app::Outcome::Lost);
    EXPECT_FLOAT_EQ(report.winningDegrees(), static_cast<float>(wins.size()));
    EXPECT_FLOAT_EQ(report.share(), static_cast<float>(wins.size()) / 360);
    // Aims that toppled nothing are not refined: every refined aim lies within half a sweep step of a
    // sweep aim that toppled a domino, or next to a refined aim that toppled one.
    for (const app::AimTrial& t : report.refined) {
        bool near = false;
        for (const app::AimTrial& s : report.sweep)
            near = near || (s.fallen > 0 && std::abs(s.turn - t.turn) <= 22.5f);
        for (const app::AimTrial& r : report.refined)
            near = near || (r.fallen > 0 && std::abs(r.turn - t.turn) <= 1.001f);
        EXPECT_TRUE(near) << "turn " << t.turn;
    }

    // A bound on the refinement is kept and said.
    options_.refineLimit = 3;
    const app::LevelReport cut = app::SolveLevel(0, options_, Facts());
    EXPECT_TRUE(cut.limited);
    EXPECT_EQ(cut.refined.size(), 3u);
}

TEST_F(SolverTest, TableAndExitCodeTellWinnableFromUnwinnable) {
    options_.aims = 8;
    options_.fineStep = 1;
    std::ostringstream out;
    EXPECT_EQ(app::RunSolver(options_, out), 0);
    // The straight shot and the two degrees left of it win: 3 of 360 degrees, in 54 plays of the aims. The
    // narrowest window, 3 degrees, is 162 px of the finger's fine travel (54 px a degree). The route
    // bounces off the one mirror, with no decoy; the spinner off the route never matters: the best aim wins
    // at all 8 release moments (8 plays more).
    EXPECT_NE(
        out.str().find("    0  yes    0.8%      3.0     62   162        1       0     8/8  -2..0; its moving "
                       "parts never matter\n"),
        std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("each winning aim counts 1 deg"), std::string::npos) << out.str();

    // Ten dominoes asked of a level of nine: no aim wins, the ones that toppled some are refined, exit 1.
    nlohmann::json scene = ReadLevel();
    for (auto& object : scene["objects"])
        if (object["name"] == "Detector") object["components"][1]["fields"]["domCount"] = 10;
    UseVariant(scene);
    std::ostringstream lost;
    EXPECT_EQ(app::RunSolver(options_, lost), 1);
    EXPECT_NE(lost.str().find("    0  no     0.0%      0.0     "), std::string::npos) << lost.str();
    EXPECT_NE(lost.str().find("none won; at best 9 of 10 dominoes fell"), std::string::npos) << lost.str();

    // Played in a worker process, the level still cannot be won, with the same table and exit code.
    options_.jobs = 2;
    options_.workerProgram = CHAINSHOT_BINARY;
    std::ostringstream worker;
    EXPECT_EQ(app::RunSolver(options_, worker), 1);
    EXPECT_EQ(Table(worker.str()), Table(lost.str()));
}

TEST_F(SolverTest, WorkersGiveTheSameTableAsOneProcess) {
    options_.scene = "Game";
    options_.levels = app::LevelRange{0, 2};
    options_.aims = 12;
    options_.fineStep = 5;
    std::ostringstream one;
    const int oneCode = app::RunSolver(options_, one);
    options_.jobs = 3;
    options_.workerProgram = CHAINSHOT_BINARY;
    std::ostringstream three;
    EXPECT_EQ(app::RunSolver(options_, three), oneCode);
    EXPECT_EQ(Table(three.str()), Table(one.str()));
    EXPECT_NE(one.str().find("3 levels, "), std::string::npos) << one.str();
}

TEST_F(SolverTest, AWinOutOfTheThumbsReachOrUnderTheLeastWindowFailsTheLevel) {
    struct Case {
        const char* what;
        float speed, fineSpeed;
        const char* note;  // what the level's row of the table says
    };
    const Case cases[] = {
        // 40 degrees a width: the sweep for 30 degrees (35) runs 0.875 widths from the ball in the middle.
        {"slow along the row", 40, 20, "; off the screen: 2"},
        // 400 degrees a width finely: 2.7 px a degree, and the window of a few degrees under 24 px.
        {"coarse fine gain", 120, 400, "; window under the least"},
    };
    // The level turned 30 degrees to the right about the ball's start: only that turn wins.
    nlohmann::json scene = TurnedLevel(30);
    options_.aims = 12;
    options_.fineStep = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (auto& object : scene["objects"]) {
            if (!object.contains("components")) continue;
            for (auto& component : object["components"]) {
                if (component["type"] != "InputControls") continue;
                component["fields"]["speed"] = c.speed;
                component["fields"]["fineSpeed"] = c.fineSpeed;
            }
        }
        UseVariant(scene);
        std::ostringstream out;
        EXPECT_EQ(app::RunSolver(options_, out), 1);
        EXPECT_NE(out.str().find(c.note), std::string::npos) << out.str();
        EXPECT_NE(
            out.str().find("1 levels, 0 cannot be won, 1 need an aim off the screen or a window under 24 px"),
            std::string::npos)
            << out.str();
    }
}

TEST(LevelReportTest, BestAimBouncesAndDecoysComeFromTheRoutesTheAimLinesShowed) {
    auto trial = [](float turn, app::Outcome outcome, std::vector<std::string> mirrors, bool endsOnDomino) {
        app::AimTrial t;
        t.turn = turn;
        t.outcome = outcome;
        t.mirrors = std::move(mirrors);
        t.endsOnDomino = endsOnDomino;
        return t;
    };
    using app::Outcome;
    app::LevelReport report;
    report.fineStep = 1;
    report.sweep = {
        trial(-20, Outcome::Lost, {"Mirror (1)"}, true),          // looks open, loses: a decoy
        trial(-10, Outcome::Lost, {"Mirror (2)"}, false),         // ends on a wall: no lure
        trial(0, Outcome::Won, {"Mirror"}, true),                 // a lone win
        trial(10, Outcome::Won, {"Mirror", "Mirror (3)"}, true),  // the widest window: 10..12
        trial(11, Outcome::Won, {"Mirror", "Mirror (3)"}, true),
        trial(12, Outcome::Won, {"Mirror", "Mirror (3)"}, true),
        trial(30, Outcome::Lost, {"Mirror (3)", "Mirror (1)"}, true),  // the used mirror is no decoy
    };
    ASSERT_TRUE(report.bestTurn());
    EXPECT_FLOAT_EQ(*report.bestTurn(), 11);
    EXPECT_EQ(report.bounces(), 2);
    EXPECT_EQ(report.decoys(), 1);
    EXPECT_FLOAT_EQ(report.narrowestWindow(), 1);
    EXPECT_FALSE(report.moving());
}

TEST_F(SolverTest, OnlyALevelWithMovingPartsIsPlayedAtSeveralReleaseMoments) {
    // The level without its spinner: one release moment is the whole story.
    nlohmann::json scene = ReadLevel();
    const std::function<void(nlohmann::json&)> stop = [&stop](nlohmann::json& objects) {
        for (auto& object : objects) {
            if (object.contains("components")) {
                auto& components = object["components"];
                for (size_t i = components.size(); i-- > 0;)
                    if (components[i]["type"] == "obstacleMovement") components.erase(i);
            }
            if (object.contains("children")) stop(object["children"]);
        }
    };
    stop(scene["objects"]);
    UseVariant(scene);
    options_.aims = 8;
    options_.fineStep = 1;
    std::ostringstream out;
    EXPECT_EQ(app::RunSolver(options_, out), 0);
    EXPECT_NE(out.str().find("    0  yes    0.8%      3.0     54   162        1       0       -  -2..0\n"),
              std::string::npos)
        << out.str();
}

TEST_F(SolverTest, AWorkerThatStopsWithoutItsReportLeavesItsLevelNotPlayed) {
    options_.jobs = 2;
    struct Case {
        const char* program;
        const char* reason;
    };
    const Case cases[] = {
        {"/bin/false", "not played: the worker stopped with exit status 1 before its report"},
        {"/nonexistent/chainshot", "not played: cannot start the worker /nonexistent/chainshot"},
    };
    for (const Case& c : cases) {
        options_.workerProgram = c.program;
        std::ostringstream out;
        EXPECT_EQ(app::RunSolver(options_, out), 1) << c.program;
        EXPECT_NE(out.str().find(c.reason), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("1 levels, 1 cannot be won"), std::string::npos) << out.str();
    }
}

TEST_F(SolverTest, ABadSceneOrLevelRangeIsReportedWithExitCodeTwo) {
    // Said on the error stream, not in the table's.
    std::ostringstream out, errors;
    options_.levels = app::LevelRange{0, 3};
    EXPECT_EQ(app::RunSolver(options_, out, nullptr, &errors), 2);
    EXPECT_NE(errors.str().find("has 1 level templates"), std::string::npos) << errors.str();
    EXPECT_EQ(out.str(), "");

    std::ostringstream missing;
    options_.levels.reset();
    options_.scene = (folder_ / "Nothing.json").string();
    EXPECT_EQ(app::RunSolver(options_, out, nullptr, &missing), 2);
    EXPECT_NE(missing.str().find("cannot be opened"), std::string::npos) << missing.str();
}

}  // namespace
