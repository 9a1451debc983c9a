// The level solver on a small level of its own: one mirror sends the straight shot into a line of nine
// dominoes (OneMirrorLevel.json); variants turn the level or ask for more dominoes than it has.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Solver.h"
#include "kit/manager/GameEvent.h"

namespace {

const std::filesystem::path kLevel =
    std::filesystem::path(CHAINSHOT_TEST_DIR) / "app/solver/OneMirrorLevel.json";

nlohmann::json ReadLevel() {
    std::ifstream in(kLevel);
    return nlohmann::json::parse(in);
}

class SolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "solver-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        options_.scene = kLevel.string();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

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

    std::filesystem::path folder_;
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
    EXPECT_EQ(facts.levelCount, 1);  // no level flow: the scene's own level
    EXPECT_FLOAT_EQ(facts.turnSpeed, 7200);
    const size_t winListeners = Tamber::Manager::GameEvent::GameWin.count();

    std::string error;
    const app::AimTrial win = app::PlayAim(0, 0, options_, facts, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(win.outcome, app::Outcome::Won);
    EXPECT_EQ(win.fallen, 9);
    EXPECT_EQ(win.dominoes, 9);

    const app::AimTrial miss = app::PlayAim(0, 90, options_, facts, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(miss.outcome, app::Outcome::Lost);
    EXPECT_EQ(miss.fallen, 0);
    EXPECT_NEAR(miss.seconds, 2.0, 0.15);  // the detector's ball timer
    // A drag of one screen width turns the ball speed × frame time degrees.
    EXPECT_NEAR(miss.drag, 90 / (7200 / 30.0), 1e-4);
    // Every world went with its listeners.
    EXPECT_EQ(Tamber::Manager::GameEvent::GameWin.count(), winListeners);
}

TEST_F(SolverTest, TheDragTurnsTheBallByTheAskedAngle) {
    // The whole level turned 30 degrees to the right about the ball's start: only that turn wins.
    nlohmann::json scene = ReadLevel();
    for (auto& object : scene["objects"]) {
        if (object["name"] != "Level00") continue;
        nlohmann::json shifted = {{"name", "Shift"}, {"position", {0, 0, 4}}, {"children", {object}}};
        object = {
            {"name", "Turned"}, {"position", {0, 0, -4}}, {"rotation", {0, 30, 0}}, {"children", {shifted}}};
    }
    UseVariant(scene);
    options_.aims = 12;
    const app::LevelReport report = app::SolveLevel(0, options_, Facts());
    ASSERT_EQ(report.error, "");
    ASSERT_EQ(report.sweep.size(), 12u);
    for (const app::AimTrial& trial : report.sweep) {
        EXPECT_EQ(trial.outcome == app::Outcome::Won, trial.turn == 30.0f) << "turn " << trial.turn;
    }
    EXPECT_TRUE(report.refined.empty());  // a win in the sweep needs no refinement
}

TEST_F(SolverTest, TableAndExitCodeTellWinnableFromUnwinnable) {
    options_.aims = 8;
    std::ostringstream out;
    EXPECT_EQ(app::RunSolver(options_, out), 0);
    EXPECT_NE(out.str().find("    0  yes    1/8    12.5%  0\n"), std::string::npos) << out.str();

    // Ten dominoes asked of a level of nine: no aim wins, the closest ones are tried again, exit 1.
    nlohmann::json scene = ReadLevel();
    for (auto& object : scene["objects"])
        if (object["name"] == "Detector") object["components"][1]["fields"]["domCount"] = 10;
    UseVariant(scene);
    std::ostringstream lost;
    EXPECT_EQ(app::RunSolver(options_, lost), 1);
    EXPECT_NE(
        lost.str().find("    0  no     0/8     0.0%  none won of 12 aims; at best 9 of 10 dominoes fell"),
        std::string::npos)
        << lost.str();
}

TEST_F(SolverTest, ABadSceneOrLevelRangeIsReportedWithExitCodeTwo) {
    std::ostringstream out;
    options_.levels = app::LevelRange{0, 3};
    EXPECT_EQ(app::RunSolver(options_, out), 2);
    EXPECT_NE(out.str().find("has 1 level templates"), std::string::npos) << out.str();

    std::ostringstream missing;
    options_.levels.reset();
    options_.scene = (folder_ / "Nothing.json").string();
    EXPECT_EQ(app::RunSolver(options_, missing), 2);
    EXPECT_NE(missing.str().find("cannot be opened"), std::string::npos) << missing.str();
}

}  // namespace
