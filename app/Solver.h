// The level solver: plays each level headless on a phone's portrait screen through the player's own input
// (a press on the ball, the finger path of FingerPath.h, a release) over a sweep of aims, refines it finely
// wherever a domino fell, and tells which levels can be won, by which turns of the ball, by how wide a share
// of the full turn and by how many pixels of finger travel at the narrowest. Levels are played side by side
// in worker processes (SolverWorkers.h) or one after the other in this one.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/FingerPath.h"
#include "app/GameSession.h"

namespace app {

// Levels from `first` to `last`, both included, numbered from 0.
struct LevelRange {
    int first = 0;
    int last = 0;
};

// "7" or "3-9"; nullopt for anything else (a negative number, a reversed range, trailing text).
std::optional<LevelRange> ParseLevelRange(std::string_view text);

// The screen every play is made on: a tall phone's, portrait.
constexpr int kSolveScreenWidth = 1080;
constexpr int kSolveScreenHeight = 2340;
// The least finger travel a winning window may take on that screen.
constexpr float kLeastWindowPixels = 24;

struct SolverOptions {
    SessionOptions session;            // asset folder and seed; the data folder is always a temporary one
    std::optional<LevelRange> levels;  // none: every level template of the scene
    int aims = 72;                     // turns of the coarse sweep, evenly over a full turn of the ball
    float fineStep = 0.5f;             // degrees between the aims of the refinement
    int refineLimit = 240;             // most refinement plays per level
    float frameTime = 1.0f / 30.0f;    // fixed frame time of every play
    double playWait = 10;              // game seconds to wait for play to begin after the scene opens
    double outcomeWait = 30;           // game seconds to wait for the outcome after the release
    bool refine = true;                // refine around every sweep aim that toppled a domino
    bool verbose = false;              // print every play as it ends
    std::string scene = "Game";        // a scene name, or a path to a scene file ending in ".json"
    int jobs = 1;                      // levels played at once; above 1 each level plays in a worker process
    std::string workerProgram;         // the chainshot binary the workers run; empty: this program
};

enum class Outcome { Won, Lost, Undecided, NoPlay };
// "won", "lost", "undecided", "not played".
const char* OutcomeName(Outcome outcome);

// One play of a level with one aim.
struct AimTrial {
    float turn = 0;        // degrees the drag turns the ball; positive turns it right (clockwise from above)
    float drag = 0;        // where the finger lets go, sideways from the ball, in screen widths
    bool onScreen = true;  // the finger path stayed on the screen
    Outcome outcome = Outcome::NoPlay;
    double delay = 0;                  // game seconds from the start of play to the press
    bool moving = false;               // something in the level moves by itself (a slider, a spinner)
    std::vector<std::string> mirrors;  // the mirrors the aim line bounced off at the release, in order
    bool endsOnDomino = false;         // the aim line ended on a domino
    int fallen = 0;                    // dominoes counted out of the detector
    int dominoes = 0;                  // dominoes the level needs
    double seconds = 0;                // game seconds from the release to the outcome (or to giving up)
};

// Consecutive runs of turns at an even step, each as its first and last turn.
std::vector<std::pair<float, float>> TurnRuns(std::vector<float> turns, float step);

struct LevelReport {
    int level = 0;
    std::vector<AimTrial> sweep;    // the even sweep, in turn order
    std::vector<AimTrial> refined;  // the fine aims tried around the sweep aims that toppled a domino
    std::vector<AimTrial> timing;   // in a level with moving parts: the best aim pressed at later moments
    float sweepStep = 5;            // degrees between sweep aims
    float fineStep = 0;             // degrees between refined aims; 0 when there was no refinement
    bool limited = false;           // the refinement stopped at SolverOptions::refineLimit
    std::string error;              // set when the level could not be played at all

    bool won() const;
    // Sorted turns that won, sweep and refinement together.
    std::vector<float> winningTurns() const;
    // The winning angle: every winning aim stands for the step it was measured at (the fine step once
    // refined, else the sweep's). Aims on the fine grid that were not tried count as lost.
    float winningDegrees() const;
    float share() const { return winningDegrees() / 360.0f; }
    // The narrowest run of neighbouring winning aims, in degrees (each aim counting its step); 0 when none
    // won.
    float narrowestWindow() const;
    // Winning turns whose finger path left the screen.
    std::vector<float> offScreenWins() const;
    // The middle of the widest run of winning aims (the aim a player would go for); nullopt when none won.
    std::optional<float> bestTurn() const;
    // Mirrors the winning route bounces off at the best turn.
    int bounces() const;
    // Mirrors that an aim line bounces off on its way to a domino while no winning aim's route uses them.
    int decoys() const;
    bool moving() const;
};

// Moments the best aim of a level with moving parts is pressed at, game seconds after play begins, and the
// time they are spread over.
constexpr int kReleaseMoments = 8;
constexpr double kReleaseSpan = 4;

// What a play of a level needs from the scene: the number of level templates and the ball's turning gains.
struct SceneFacts {
    int levelCount = 0;
    AimGains gains;  // InputControls of the ball
};

// Opens the scene once to read its facts; nullopt with the reason in `error` when it cannot be played.
std::optional<SceneFacts> ReadSceneFacts(const SolverOptions& options, std::string& error);

// Plays `level` once from a fresh game world: waits for play to begin, presses on the ball, drags along the
// finger path that turns it by `turn` degrees, releases, and runs until the level is won or lost. The press
// comes `delay` game seconds after play begins. `error` is
// set when it could not play, or when the drag did not turn the ball as planned.
AimTrial PlayAim(int level, float turn, const SolverOptions& options, const SceneFacts& facts,
                 std::string& error, double delay = 0);

// The sweep (and refinement) of one level; `onPlay` hears of every play as it ends.
LevelReport SolveLevel(int level, const SolverOptions& options, const SceneFacts& facts,
                       const std::function<void(const AimTrial&)>& onPlay = {});

// The line --verbose prints for one play of a level.
std::string PlayLine(int level, const AimTrial& trial);

// Prints the table of the reports.
void PrintReports(const std::vector<LevelReport>& reports, const SolverOptions& options,
                  const SceneFacts& facts, std::ostream& out);

// Solves the chosen levels and prints the table. Exit code: 0 every level can be won on the screen with a
// window of at least kLeastWindowPixels; 1 some level cannot, needs an aim off the screen or a narrower
// window; 2 the scene or the level range is at fault, said in one line on `errors` (nullptr: standard error).
// With a `terminal`, one progress line is kept redrawn on it.
int RunSolver(const SolverOptions& options, std::ostream& out, std::ostream* terminal = nullptr,
              std::ostream* errors = nullptr);

}  // namespace app
