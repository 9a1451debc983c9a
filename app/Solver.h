// The level solver: plays each level headless through the player's own input path (press, drag, release)
// over a sweep of aims, and tells which levels can be won and by which turns of the ball.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSession.h"

namespace app {

// Levels from `first` to `last`, both included, numbered from 0.
struct LevelRange {
    int first = 0;
    int last = 0;
};

// "7" or "3-9"; nullopt for anything else (a negative number, a reversed range, trailing text).
std::optional<LevelRange> ParseLevelRange(std::string_view text);

struct SolverOptions {
    SessionOptions session;            // asset folder and seed; the data folder is always a temporary one
    std::optional<LevelRange> levels;  // none: every level template of the scene
    int aims = 72;                     // turns tried per level, evenly over a full turn of the ball
    float frameTime = 1.0f / 30.0f;    // fixed frame time of every play
    double playWait = 10;              // game seconds to wait for play to begin after the scene opens
    double outcomeWait = 30;           // game seconds to wait for the outcome after the release
    bool refine = true;                // when no aim of the sweep wins, try more around the closest ones
    bool verbose = false;              // print every play as it ends
    std::string scene = "Game";        // a scene name, or a path to a scene file ending in ".json"
};

enum class Outcome { Won, Lost, Undecided, NoPlay };

// One play of a level with one aim.
struct AimTrial {
    float turn = 0;  // degrees the drag turns the ball; positive turns it right (clockwise from above)
    float drag = 0;  // sideways drag in screen widths that gives that turn
    Outcome outcome = Outcome::NoPlay;
    int fallen = 0;      // dominoes counted out of the detector
    int dominoes = 0;    // dominoes the level needs
    double seconds = 0;  // game seconds from the release to the outcome (or to giving up)
};

struct LevelReport {
    int level = 0;
    std::vector<AimTrial> sweep;    // the even sweep, in turn order
    std::vector<AimTrial> refined;  // extra aims tried around the closest sweep aims
    std::string error;              // set when the level could not be played at all

    bool won() const;
    int sweepWins() const;
};

// What a play of a level needs from the scene: the number of level templates and the ball's turning gain.
struct SceneFacts {
    int levelCount = 0;
    float turnSpeed = 0;  // InputControls.speed of the ball
};

// Opens the scene once to read its facts; nullopt with the reason in `error` when it cannot be played.
std::optional<SceneFacts> ReadSceneFacts(const SolverOptions& options, std::string& error);

// Plays `level` once from a fresh game world: waits for play to begin, presses, drags to turn the ball by
// `turn` degrees, releases, and runs until the level is won or lost. `error` is set when it could not play.
AimTrial PlayAim(int level, float turn, const SolverOptions& options, const SceneFacts& facts,
                 std::string& error);

// The sweep (and refinement) of one level.
LevelReport SolveLevel(int level, const SolverOptions& options, const SceneFacts& facts,
                       std::ostream* progress = nullptr);

// Prints the table of the reports.
void PrintReports(const std::vector<LevelReport>& reports, const SolverOptions& options,
                  const SceneFacts& facts, std::ostream& out);

// Solves the chosen levels and prints the table. Exit code: 0 every level can be won, 1 some level cannot,
// 2 the scene or the level range is at fault.
int RunSolver(const SolverOptions& options, std::ostream& out);

}  // namespace app
