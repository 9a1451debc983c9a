// Plays the solver's levels side by side in worker processes of the chainshot program: each worker
// (`chainshot solve --worker JOB`) solves one level and sends every play and then its report back over a
// pipe, one JSON document a line. No threads: the parent waits on the pipes with poll().
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Solver.h"

namespace app {

// What the solve of a set of levels tells as it goes.
struct SolveListener {
    std::function<void(int level)> started;
    std::function<void(int level, const AimTrial& trial)> played;
    std::function<void(const LevelReport& report)> finished;
    std::function<void()> waiting;  // a while went by with no news (the progress line's clock)
};

nlohmann::json TrialToJson(const AimTrial& trial);
std::optional<AimTrial> TrialFromJson(const nlohmann::json& json);
nlohmann::json ReportToJson(const LevelReport& report);
std::optional<LevelReport> ReportFromJson(const nlohmann::json& json);

// The job of the worker for `level`, as one command-line argument: the level, the scene's facts and every
// option that changes a play.
std::string WorkerJob(int level, const SolverOptions& options, const SceneFacts& facts);

// The worker's side: solves the job's level and writes {"play": ...} lines and a last {"report": ...}
// line to `out`. Exit code 0, or 2 (with the reason on `out` as {"error": ...}) when the job is unreadable.
int RunSolverWorker(std::string_view job, std::ostream& out);

// The parent's side: solves levels `range` with up to options.jobs workers at once and gives the reports
// in level order. A worker that cannot start or stops without a report leaves its level not played, with
// the reason as the report's error.
std::vector<LevelReport> SolveInWorkers(const LevelRange& range, const SolverOptions& options,
                                        const SceneFacts& facts, const SolveListener& listener);

// Cores this process may run on (its affinity, so `taskset` is heeded): the default number of jobs.
int AvailableCores();

}  // namespace app
