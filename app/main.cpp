// The desktop launcher: play in a window, run a scenario headless, or search the levels for winning aims.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "app/GameSession.h"
#include "app/PlayLoop.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioSteps.h"
#include "app/Solver.h"
#include "app/SolverWorkers.h"
#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "game/GameTypes.h"
#include "kit/KitTypes.h"

// Runs in three stages: declare the options and parse them into locals, copy those that were given
// into the session options, then enter one mode, with solve taking precedence over a scenario and
// a scenario over play. The exit code is the mode's own, except for parse results and the 2
// returned here for a bad level range or a missing display.
int main(int argc, char** argv) {
    CLI::App cli{"Chainshot: turn the ball, bounce the aim line off the mirrors, topple every domino."};
    app::SessionOptions options;
    bool headless = false;
    std::string scenario;
    uint32_t seed = 0;
    std::string language;
    std::string screenshotFile;
    double screenshotAt = 0;
    cli.add_flag("--headless", headless, "Run without a window");
    cli.add_flag("--fullscreen", options.fullScreen, "Play full screen");
    cli.add_flag("--show-fps", options.showFps,
                 "Show frames per second, frame time and draw calls over the game (in a window or a "
                 "screenshot)");
    int samples = 0;
    // The option's handle is kept because the value alone cannot tell an explicit 0 from an option
    // left out. The context loss, seed and language options do the same.
    auto* samplesOption =
        cli.add_option("--samples", samples,
                       "Multisampling of the drawn frame: 0 for none, else samples a pixel (default: 4 on a "
                       "GPU, none on a software renderer)")
            ->check(CLI::Range(0, 16));
    auto* screenshotOption = cli.add_option("--screenshot", screenshotFile,
                                            "Draw offscreen (needs a display, e.g. under xvfb-run) and write "
                                            "the frame at --at seconds as a PNG, then exit");
    auto* atOption = cli.add_option("--at", screenshotAt, "Seconds of game clock for --screenshot")
                         ->check(CLI::NonNegativeNumber);
    double contextLossAt = 0;
    auto* contextLossOption =
        cli.add_option("--context-loss-at", contextLossAt,
                       "Destroy the GL context and make it again at these seconds of the game clock, as a "
                       "phone does when the app pauses (the renderer rebuilds everything)")
            ->check(CLI::NonNegativeNumber);
    // The two options require each other, so --screenshot without --at is a parse error instead of
    // a frame taken at second 0.
    screenshotOption->needs(atOption);
    atOption->needs(screenshotOption);
    // The file's existence is checked during parsing, so a mistyped path ends the program before
    // anything starts.
    cli.add_option("--scenario", scenario, "Run a scenario file headless and print its trace")
        ->check(CLI::ExistingFile);
    cli.add_option("--data-dir", options.dataDir, "Keep stored settings and downloaded files in this folder");
    auto* seedOption = cli.add_option("--seed", seed, "Fix the random generator");
    cli.add_option("--scene", options.firstScene, "Open this scene first instead of build index 0");
    cli.add_option("--build-list", options.buildList,
                   "Use assets/scenes/NAME.json as the build list (\"levels\": the scene-per-level game)");
    cli.add_option("--assets", options.assetDir, "Read assets from this folder or zip archive");
    cli.add_flag("--debug-log", options.debugLog, "Write the kit's debug lines to the log");
    cli.add_option("--server", options.server,
                   "Ask this server (e.g. http://127.0.0.1:8080) for the ads configuration and the "
                   "promotion record instead of the one in config/server.json");
    std::string windowSize;
    cli.add_option(
           "--window-size", windowSize,
           "Window size as WIDTHxHEIGHT (pixels offscreen); the portrait game sits in it between bars")
        ->check([](const std::string& text) {
            // For a CLI11 check an empty string means accepted, and any other text is the error
            // shown. Bad sizes stop here, so parsing the same text again after the command line is
            // read gives a size.
            return app::ParseWindowSize(text) ? std::string() : "expected WIDTHxHEIGHT, e.g. 1280x720";
        });
    bool fakeAds = false;
    cli.add_flag("--fake-ads", fakeAds, "Simulate the phone's ads on the desktop (every ad kind ready)");
    auto* languageOption =
        cli.add_option("--language", language, "Use this language instead of the device's");
    app::SolverOptions solver;
    std::string solveLevels;
    auto* solve = cli.add_subcommand("solve",
                                     "Search each level for aims that win, through the player's own "
                                     "input; print a table and exit 1 if a level cannot be won");
    solve->add_option("--level", solveLevels, "A level (from 0) or a range A-B; all levels when left out");
    solve->add_option("--aims", solver.aims, "Aims per level, evenly over a full turn")
        ->check(CLI::PositiveNumber);
    solve->add_option("--frame-time", solver.frameTime, "Seconds per frame")->check(CLI::PositiveNumber);
    solve->add_option("--scene", solver.scene, "Scene to play, by name or as a .json file");
    solve->add_flag("--verbose", solver.verbose, "Print every play as it ends");
    // The launcher's own options (--data-dir, --seed, ...) work after the subcommand too.
    solve->fallthrough();
    // Must be set before the option is added, since capture_default_str() records the current
    // value for the help text.
    solver.jobs = app::AvailableCores();
    solve->add_option("-j,--jobs", solver.jobs, "Levels played at once, each in a worker process")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    std::string workerJob;
    // The empty group hides this option from the help, as it is meant for worker processes and not
    // for players.
    solve->add_option("--worker", workerJob, "Solve one level for a parent solve (its job, as JSON)")
        ->group("");
    // This macro returns from main on a parse error and also after --help. The locals bound above
    // hold the user's values only from here on.
    CLI11_PARSE(cli, argc, argv);

    // Every component type, layer by layer, and the scenario steps.
    engine::RegisterEngineTypes();
    // Registration comes before the modes branch, so play, scenarios, the solver and its workers
    // all start with the same set of types.
    Tamber::RegisterKitTypes();
    RegisterGameTypes();
    app::RegisterScenarioSteps();

    // An option tests true when it was given, so --seed 0 fixes the seed at 0, while leaving it
    // out keeps the session's own default.
    if (*seedOption) options.seed = seed;
    if (!windowSize.empty()) options.windowSize = app::ParseWindowSize(windowSize);
    if (*contextLossOption) options.contextLossAt = contextLossAt;
    if (*samplesOption) options.samples = samples;
    if (*languageOption) options.language = language;
    // Default answers mean that interstitial and rewarded ads are ready, shows open normally,
    // Close sends the per-kind dismissal and no-ads is off.
    if (fakeAds) options.fakeAds = app::FakeAdsAnswers{};

    if (!screenshotFile.empty()) options.screenshot = app::ScreenshotRequest{screenshotFile, screenshotAt};

    // Comes first because the launcher's options are accepted after the subcommand too: with both
    // solve and --scenario given, the scenario is ignored.
    if (*solve) {
        // Keeps log lines out of stderr, which RunSolver may be handed below as a stream of its
        // own.
        engine::Log::SetEchoToStderr(false);
        // A worker takes its work from the job text alone: it returns before --level is read and
        // before the session options are copied.
        if (!workerJob.empty()) return app::RunSolverWorker(workerJob, std::cout);
        if (!solveLevels.empty()) {
            // Takes "3" or "3-5". When the option is left out, solver.levels stays unset, which
            // means all levels.
            solver.levels = app::ParseLevelRange(solveLevels);
            if (!solver.levels) {
                std::fprintf(stderr, "chainshot solve: --level takes N or A-B, not \"%s\"\n",
                             solveLevels.c_str());
                // Exit code 2 keeps a bad argument apart from 1, which reports a level that cannot
                // be won.
                return 2;
            }
        }
        // Copied only now, when the optional values are in place, so that --seed, --data-dir and
        // the rest reach the solver's sessions.
        solver.session = options;
        // The table goes to stdout. The second stream is passed only when stderr is a terminal, so
        // nothing written to it ends up in a redirected file.
        return app::RunSolver(solver, std::cout, isatty(STDERR_FILENO) ? &std::cerr : nullptr);
    }

    if (!scenario.empty()) {
        // Only a notice, and the run goes on. It is left out when the user asked for headless or
        // when a screenshot needs drawing anyway.
        if (!headless && !options.screenshot)
            std::fprintf(stderr, "chainshot: scenarios always run headless\n");
        if (options.screenshot) {
            // Checked before the scenario starts, so a missing display fails at once and not
            // partway through the run.
            if (!app::DisplayAvailable("a screenshot")) return 2;
            // The display is changed only for a screenshot; other scenarios keep the session's
            // default.
            options.display = app::Display::Offscreen;
        }
        return app::RunScenario(scenario, options, std::cout);
    }
    // A screenshot without a scenario also ends up here, with its request carried inside the
    // options.
    return app::Play(options, headless);
}
