/*
 * Splits a range of levels over child processes and collects one report per level. On the parent's
 * side SolveInWorkers packs each job with WorkerJob, starts the process with Spawn and polls the
 * pipes; Drain cuts the bytes into lines, Hear stores what they say in the Worker, and Finish
 * reaps the process and turns that into a LevelReport. On the child's side RunSolverWorker unpacks
 * the job and writes the lines Hear reads. The ToJson and FromJson halves must agree on keys and
 * types, because a required key that is absent makes the reading side reject the whole message.
 */
#include "app/SolverWorkers.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>

extern char** environ;

namespace app {
namespace {

constexpr int kWaitMilliseconds = 250;  // longest quiet spell before the listener's clock is told

// Finds the outcome by comparing against OutcomeName, so the two cannot drift apart in spelling. A
// name that matches none of the three listed becomes NoPlay rather than an error; a new Outcome
// has to join the list or it arrives as NoPlay.
Outcome OutcomeFromName(std::string_view name) {
    for (Outcome outcome : {Outcome::Won, Outcome::Lost, Outcome::Undecided})
        if (name == OutcomeName(outcome)) return outcome;
    return Outcome::NoPlay;
}

nlohmann::json OptionsToJson(const SolverOptions& options) {
    nlohmann::json session = nlohmann::json::object();
    if (!options.session.assetDir.empty()) session["assetDir"] = options.session.assetDir;
    if (!options.session.buildList.empty()) session["buildList"] = options.session.buildList;
    // The test is whether a seed is set, not its value: a seed of 0 is sent, and a missing key
    // tells the worker that none was chosen.
    if (options.session.seed) session["seed"] = *options.session.seed;
    if (options.session.language) session["language"] = *options.session.language;
    // The jobs and workerProgram options are left out because only the parent uses them.
    return {{"session", session},
            {"aims", options.aims},
            {"fineStep", options.fineStep},
            {"refineLimit", options.refineLimit},
            {"frameTime", options.frameTime},
            {"playWait", options.playWait},
            {"outcomeWait", options.outcomeWait},
            {"refine", options.refine},
            {"scene", options.scene}};
}

// Keys that OptionsToJson always writes are read with at(), which throws when one is missing;
// RunSolverWorker catches that. The session's keys may be absent and then leave an empty string or
// an unset option.
SolverOptions OptionsFromJson(const nlohmann::json& json) {
    SolverOptions options;
    const nlohmann::json& session = json.at("session");
    options.session.assetDir = session.value("assetDir", std::string());
    options.session.buildList = session.value("buildList", std::string());
    if (session.contains("seed")) options.session.seed = session.at("seed").get<uint32_t>();
    if (session.contains("language")) options.session.language = session.at("language").get<std::string>();
    options.aims = json.at("aims").get<int>();
    options.fineStep = json.at("fineStep").get<float>();
    options.refineLimit = json.at("refineLimit").get<int>();
    options.frameTime = json.at("frameTime").get<float>();
    options.playWait = json.at("playWait").get<double>();
    options.outcomeWait = json.at("outcomeWait").get<double>();
    options.refine = json.at("refine").get<bool>();
    options.scene = json.at("scene").get<std::string>();
    return options;
}

// One running worker: its process, the read end of its pipe and what it has said so far.
struct Worker {
    pid_t pid = -1;
    // Owned by the worker but not closed by a destructor: Finish must run once for each worker
    // that Spawn started.
    int fd = -1;
    int level = 0;
    std::string pending;  // bytes after the last whole line
    std::optional<LevelReport> report;
    std::string error;  // what it said went wrong
};

// Starts `program solve --worker JOB` with its stdout on a fresh pipe; the reason when it cannot.
std::optional<std::string> Spawn(const std::string& program, const std::string& job, Worker& worker) {
    int fds[2];
    // Both ends close on exec, so a worker keeps only the stdout copy made by the dup2 below and
    // does not inherit the read ends of workers started earlier.
    if (pipe2(fds, O_CLOEXEC) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // argv wants writable char pointers, so the strings are copied into locals that outlive the
    // posix_spawn call.
    std::string programArg = program, solveArg = "solve", workerArg = "--worker", jobArg = job;
    char* argv[] = {programArg.data(), solveArg.data(), workerArg.data(), jobArg.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno, which is why the message
    // below uses result.
    const int result = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end: while it stayed open, read would never report the
    // end of the pipe and the worker would never count as finished.
    close(fds[1]);
    if (result != 0) {
        close(fds[0]);
        return "cannot start the worker " + program + ": " + std::strerror(result);
    }
    worker.pid = pid;
    worker.fd = fds[0];
    return std::nullopt;
}

// Handles one line from a worker.
void Hear(Worker& worker, std::string_view line, const SolveListener& listener) {
    // With exceptions turned off, bad JSON comes back as a discarded value, so a stray line cannot
    // throw out of the polling loop.
    const nlohmann::json message = nlohmann::json::parse(line, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        // Only fills an empty error, so the reason a worker gave itself is not replaced by this
        // vaguer one.
        if (worker.error.empty()) worker.error = "the worker wrote an unreadable line";
        return;
    }
    if (message.contains("play")) {
        auto trial = TrialFromJson(message["play"]);
        // An unreadable play is skipped without an error; the level's result rests on the report
        // line alone.
        if (trial && listener.played) listener.played(worker.level, *trial);
    } else if (message.contains("report")) {
        worker.report = ReportFromJson(message["report"]);
        if (!worker.report) worker.error = "the worker's report is unreadable";
    } else if (message.contains("error") && message["error"].is_string()) {
        worker.error = message["error"].get<std::string>();
    }
}

// Reads what the worker has written; false once its pipe is closed.
bool Drain(Worker& worker, const SolveListener& listener) {
    char buffer[4096];
    // One read per call: poll has just flagged this pipe, so it does not block, and whatever
    // exceeds the buffer is picked up in the next round.
    const ssize_t got = read(worker.fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (got <= 0) return false;
    worker.pending.append(buffer, static_cast<size_t>(got));
    size_t start = 0;
    // With "ab\ncd\nef" pending, Hear gets "ab" and "cd", start ends at 6, and the erase below
    // leaves "ef" for the next read. The erase waits until after the loop because the views handed
    // to Hear point into pending.
    for (size_t end; (end = worker.pending.find('\n', start)) != std::string::npos; start = end + 1)
        Hear(worker, std::string_view(worker.pending).substr(start, end - start), listener);
    worker.pending.erase(0, start);
    return true;
}

// Waits for the worker's end and gives its level's report.
LevelReport Finish(Worker& worker) {
    close(worker.fd);
    int status = 0;
    // Reaps the process so no zombie stays behind, trying again when a signal interrupts the wait.
    while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A report that arrived counts whatever the exit status, even if the worker crashed
    // afterwards.
    if (worker.report) return *worker.report;
    LevelReport report;
    report.level = worker.level;
    std::string how;
    if (WIFSIGNALED(status)) {
        how = "was killed by signal " + std::to_string(WTERMSIG(status));
    } else {
        how = "stopped with exit status " + std::to_string(WEXITSTATUS(status));
    }
    // A worker that rejects its job gives "the worker stopped with exit status 2 before its
    // report: the worker's job is unreadable: ...".
    report.error =
        "the worker " + how + " before its report" + (worker.error.empty() ? "" : ": " + worker.error);
    return report;
}

}  // namespace

nlohmann::json TrialToJson(const AimTrial& trial) {
    return {{"turn", trial.turn},
            {"drag", trial.drag},
            {"onScreen", trial.onScreen},
            {"delay", trial.delay},
            {"moving", trial.moving},
            {"mirrors", trial.mirrors},
            {"endsOnDomino", trial.endsOnDomino},
            {"outcome", OutcomeName(trial.outcome)},
            {"fallen", trial.fallen},
            {"dominoes", trial.dominoes},
            {"seconds", trial.seconds}};
}

// Any missing key or wrong type gives nullopt. That includes a number that was not finite, since
// dump() writes it as null.
std::optional<AimTrial> TrialFromJson(const nlohmann::json& json) {
    try {
        AimTrial trial;
        trial.turn = json.at("turn").get<float>();
        trial.drag = json.at("drag").get<float>();
        trial.onScreen = json.at("onScreen").get<bool>();
        trial.delay = json.at("delay").get<double>();
        trial.moving = json.at("moving").get<bool>();
        trial.mirrors = json.at("mirrors").get<std::vector<std::string>>();
        trial.endsOnDomino = json.at("endsOnDomino").get<bool>();
        trial.outcome = OutcomeFromName(json.at("outcome").get<std::string>());
        trial.fallen = json.at("fallen").get<int>();
        trial.dominoes = json.at("dominoes").get<int>();
        trial.seconds = json.at("seconds").get<double>();
        return trial;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

nlohmann::json ReportToJson(const LevelReport& report) {
    nlohmann::json sweep = nlohmann::json::array(), refined = nlohmann::json::array(),
                   timing = nlohmann::json::array();
    for (const AimTrial& trial : report.sweep) sweep.push_back(TrialToJson(trial));
    for (const AimTrial& trial : report.refined) refined.push_back(TrialToJson(trial));
    for (const AimTrial& trial : report.timing) timing.push_back(TrialToJson(trial));
    return {{"level", report.level},
            {"sweep", sweep},
            {"refined", refined},
            {"timing", timing},
            {"sweepStep", report.sweepStep},
            {"fineStep", report.fineStep},
            {"limited", report.limited},
            {"error", report.error}};
}

std::optional<LevelReport> ReportFromJson(const nlohmann::json& json) {
    try {
        LevelReport report;
        report.level = json.at("level").get<int>();
        for (const auto& [list, key] :
             {std::pair{&report.sweep, "sweep"}, std::pair{&report.refined, "refined"},
              std::pair{&report.timing, "timing"}}) {
            for (const nlohmann::json& item : json.at(key)) {
                auto trial = TrialFromJson(item);
                // One bad trial rejects the whole report, so a list is never silently shorter than
                // what the worker sent.
                if (!trial) return std::nullopt;
                list->push_back(*trial);
            }
        }
        report.sweepStep = json.at("sweepStep").get<float>();
        report.fineStep = json.at("fineStep").get<float>();
        report.limited = json.at("limited").get<bool>();
        report.error = json.at("error").get<std::string>();
        return report;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::string WorkerJob(int level, const SolverOptions& options, const SceneFacts& facts) {
    const nlohmann::json job = {{"level", level},
                                {"facts",
                                 {{"levelCount", facts.levelCount},
                                  {"speed", facts.gains.speed},
                                  {"fineSpeed", facts.gains.fineSpeed},
                                  {"fineAt", facts.gains.fineAt}}},
                                {"options", OptionsToJson(options)}};
    // dump() without indentation stays on one line, and since no shell is involved its quotes need
    // no escaping.
    return job.dump();
}

// Nothing else may write to `out`, as the parent takes each line there for a message.
int RunSolverWorker(std::string_view job, std::ostream& out) {
    int level = 0;
    SolverOptions options;
    SceneFacts facts;
    try {
        const nlohmann::json json = nlohmann::json::parse(job);
        level = json.at("level").get<int>();
        facts.levelCount = json.at("facts").at("levelCount").get<int>();
        facts.gains.speed = json.at("facts").at("speed").get<float>();
        facts.gains.fineSpeed = json.at("facts").at("fineSpeed").get<float>();
        facts.gains.fineAt = json.at("facts").at("fineAt").get<float>();
        options = OptionsFromJson(json.at("options"));
    } catch (const nlohmann::json::exception& error) {
        out << nlohmann::json{{"error", std::string("the worker's job is unreadable: ") + error.what()}}
                   .dump()
            << '\n';
        return 2;
    }
    const LevelReport report = SolveLevel(level, options, facts, [&out](const AimTrial& trial) {
        // Flushed per play so the parent's listener hears of it at once instead of when a buffer
        // fills.
        out << nlohmann::json{{"play", TrialToJson(trial)}}.dump() << '\n' << std::flush;
    });
    out << nlohmann::json{{"report", ReportToJson(report)}}.dump() << '\n' << std::flush;
    return 0;
}

std::vector<LevelReport> SolveInWorkers(const LevelRange& range, const SolverOptions& options,
                                        const SceneFacts& facts, const SolveListener& listener) {
    // In the child /proc/self/exe still names the program that is spawning it, so by default the
    // workers run this same binary.
    const std::string program = options.workerProgram.empty() ? "/proc/self/exe" : options.workerProgram;
    std::vector<LevelReport> reports(static_cast<size_t>(range.last - range.first + 1));
    // Called in the order levels end, while the slot comes from the level: in a range of 5 to 8,
    // level 7 lands in slot 2. The listener goes first because the report is moved from
    // afterwards.
    const auto finished = [&](LevelReport report) {
        if (listener.finished) listener.finished(report);
        reports[static_cast<size_t>(report.level - range.first)] = std::move(report);
    };
    std::deque<Worker> running;
    int next = range.first;
    // At least 1, or the loop below would start nothing and never end.
    const size_t most = static_cast<size_t>(std::max(options.jobs, 1));
    std::vector<pollfd> fds;
    while (next <= range.last || !running.empty()) {
        while (next <= range.last && running.size() < most) {
            Worker worker;
            worker.level = next++;
            // Told before the spawn is tried, so a level that fails to start still gets started
            // and then finished.
            if (listener.started) listener.started(worker.level);
            if (auto error = Spawn(program, WorkerJob(worker.level, options, facts), worker)) {
                LevelReport report;
                report.level = worker.level;
                report.error = *error;
                finished(std::move(report));
                continue;
            }
            running.push_back(std::move(worker));
        }
        // Reached when every remaining spawn failed; there is nothing to poll and the outer
        // condition ends the loop.
        if (running.empty()) continue;
        fds.clear();
        // Built in the order of running, so index i means the same worker in both.
        for (const Worker& worker : running) fds.push_back({worker.fd, POLLIN, 0});
        const int ready = poll(fds.data(), fds.size(), kWaitMilliseconds);
        // Zero is the timeout and a negative value a failed or interrupted poll; both count as
        // quiet and are tried again.
        if (ready <= 0) {
            if (listener.waiting) listener.waiting();
            continue;
        }
        // Goes backwards so that an erase shifts only entries already visited: removing worker 1
        // of 0 to 2 moves worker 2, which has had its turn.
        for (size_t i = fds.size(); i-- > 0;) {
            // POLLHUP matters on its own: a worker that ended with nothing left to read may raise
            // only that, and it would otherwise never be reaped.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& worker = running[i];
            if (Drain(worker, listener)) continue;
            finished(Finish(worker));
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return reports;
}

int AvailableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // The first argument 0 means the caller itself. If the affinity cannot be read, the count of
    // online processors is used, and its failure value of -1 becomes 1.
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(CPU_COUNT(&cores), 1);
    return static_cast<int>(std::max(sysconf(_SC_NPROCESSORS_ONLN), 1L));
}

}  // namespace app
