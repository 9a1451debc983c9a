// What a level's plays add up to: its winning aims, its narrowest window, the bounces and the decoys.
#include <algorithm>
#include <cmath>

#include "app/Solver.h"

namespace app {

// Consecutive runs of turns at an even step, each as its first and last turn.
std::vector<std::pair<float, float>> TurnRuns(std::vector<float> turns, float step) {
    // Neighbours must be adjacent for the scan below: 1, 2, 3, 7 at step 1 give the runs {1, 3}
    // and {7, 7}. The tolerance there absorbs float rounding in the turns.
    std::sort(turns.begin(), turns.end());
    std::vector<std::pair<float, float>> runs;
    for (size_t i = 0; i < turns.size();) {
        size_t j = i;
        while (j + 1 < turns.size() && std::abs(turns[j + 1] - turns[j] - step) < 1e-3f) ++j;
        runs.emplace_back(turns[i], turns[j]);
        i = j + 1;
    }
    return runs;
}

bool LevelReport::won() const {
    auto isWin = [](const AimTrial& trial) { return trial.outcome == Outcome::Won; };
    return std::any_of(sweep.begin(), sweep.end(), isWin) ||
           std::any_of(refined.begin(), refined.end(), isWin);
}

std::vector<float> LevelReport::winningTurns() const {
    std::vector<float> turns;
    for (const auto* list : {&sweep, &refined})
        for (const AimTrial& t : *list)
            if (t.outcome == Outcome::Won) turns.push_back(t.turn);
    std::sort(turns.begin(), turns.end());
    return turns;
}

// Each winning aim stands for one step of turn, the fine step if there is one: 6 wins at 0.5 make
// 3 degrees.
float LevelReport::winningDegrees() const {
    return static_cast<float>(winningTurns().size()) * (fineStep > 0 ? fineStep : sweepStep);
}

// A run is one step wider than the distance between its ends, so a lone win still has a width:
// runs 1 to 3 and 7 to 7 at step 1 measure 3 and 1, and the result is 1. With a positive step no
// run measures 0, which leaves 0 to mean that none was found.
float LevelReport::narrowestWindow() const {
    const float step = fineStep > 0 ? fineStep : sweepStep;
    float narrowest = 0;
    for (const auto& [first, last] : TurnRuns(winningTurns(), step)) {
        const float width = last - first + step;
        if (narrowest == 0 || width < narrowest) narrowest = width;
    }
    return narrowest;
}

std::optional<float> LevelReport::bestTurn() const {
    const float step = fineStep > 0 ? fineStep : sweepStep;
    std::optional<std::pair<float, float>> widest;
    // The strict comparison keeps the lowest run when several are equally wide.
    for (const auto& run : TurnRuns(winningTurns(), step))
        if (!widest || run.second - run.first > widest->second - widest->first) widest = run;
    if (!widest) return std::nullopt;
    // The winning aim nearest the middle of the run.
    const float middle = (widest->first + widest->second) / 2;
    // Ties go to the lower turn: in the run 1, 2, 3, 4 the middle is 2.5, and 2 stays because 3 is
    // no nearer.
    float best = widest->first;
    for (const float turn : winningTurns())
        if (turn >= widest->first && turn <= widest->second &&
            std::abs(turn - middle) < std::abs(best - middle))
            best = turn;
    return best;
}

// The exact float comparison works because bestTurn returns a trial's turn unchanged. The result
// is 0 without a win, as well as for a win that meets no mirror.
int LevelReport::bounces() const {
    const std::optional<float> best = bestTurn();
    for (const auto* list : {&sweep, &refined})
        for (const AimTrial& t : *list)
            if (best && t.turn == *best && t.outcome == Outcome::Won)
                return static_cast<int>(t.mirrors.size());
    return 0;
}

// Counts the distinct mirrors met by trials that end on a domino but by no winning trial. With
// wins over A and B, and such trials over B, C and C, only C counts, so the result is 1.
int LevelReport::decoys() const {
    std::vector<std::string> used, open;
    for (const auto* list : {&sweep, &refined}) {
        for (const AimTrial& t : *list) {
            if (t.outcome == Outcome::Won) used.insert(used.end(), t.mirrors.begin(), t.mirrors.end());
            if (t.endsOnDomino) open.insert(open.end(), t.mirrors.begin(), t.mirrors.end());
        }
    }
    // std::unique drops only adjacent repeats, hence the sort; used is merely searched, so its
    // repeats do no harm.
    std::sort(open.begin(), open.end());
    open.erase(std::unique(open.begin(), open.end()), open.end());
    return static_cast<int>(std::count_if(open.begin(), open.end(), [&used](const std::string& mirror) {
        return std::find(used.begin(), used.end(), mirror) == used.end();
    }));
}

bool LevelReport::moving() const {
    return std::any_of(sweep.begin(), sweep.end(), [](const AimTrial& t) { return t.moving; });
}

std::vector<float> LevelReport::offScreenWins() const {
    std::vector<float> turns;
    for (const auto* list : {&sweep, &refined})
        for (const AimTrial& t : *list)
            if (t.outcome == Outcome::Won && !t.onScreen) turns.push_back(t.turn);
    std::sort(turns.begin(), turns.end());
    return turns;
}

}  // namespace app
