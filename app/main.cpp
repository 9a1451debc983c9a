// The desktop launcher: play in a window, run a scenario headless, or search the levels for winning aims.
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/GameTypes.h"
#include "kit/KitTypes.h"
#include "kit/utils/ServerAddress.h"

#ifndef CHAINSHOT_VERSION
#define CHAINSHOT_VERSION "unknown"
#endif

namespace {

// A usage error: one line on standard error, exit code 2.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "chainshot: %s (see chainshot --help)\n", message.c_str());
    return 2;
}

// Checks with messages that name their limits in plain figures.
CLI::Validator WholeNumberFrom(long long least) {
    // An empty string from the check means the text is accepted; anything else becomes the error
    // message. With a least of 1, "12" passes, while "0", "12x" and an empty text are refused.
    return CLI::Validator(
        [least](const std::string& text) {
            long long value = 0;
            // A number too large for long long comes back as an error code, and trailing text
            // leaves end short of the last character, so both are refused instead of being cut
            // down.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least)
                return "expected a whole number of " + std::to_string(least) + " or more, not \"" + text +
                       "\"";
            return std::string();
        },
        "INT>=" + std::to_string(least));
}

// A most of 0 means no upper limit. Seconds(false, 1) takes 0.02 and 1 but refuses 0 and 1.5, the
// latter with "expected seconds, more than 0 and at most 1".
CLI::Validator Seconds(bool zeroAllowed, double most = 0) {
    return CLI::Validator(
        [zeroAllowed, most](const std::string& text) {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            // strtod stops quietly at the first character it cannot use, so "2s" is caught by
            // comparing end. It also accepts "inf" and "nan", which isfinite turns away. An empty
            // text would pass the end comparison, hence its own test.
            const bool number = !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
            const bool inRange =
                number && (zeroAllowed ? value >= 0 : value > 0) && (most <= 0 || value <= most);
            if (inRange) return std::string();
            std::string range = zeroAllowed ? "0 or more" : "more than 0";
            if (most > 0) {
                char limit[32];
                // %g prints a limit of 1 as "1", where std::to_string would print "1.000000".
                std::snprintf(limit, sizeof limit, "%g", most);
                range += std::string(" and at most ") + limit;
            }
            return "expected seconds, " + range + ", not \"" + text + "\"";
        },
        "SECONDS");
}

const CLI::Validator kAssetSource(
    [](const std::string& text) {
        const auto problem = app::AssetSourceProblem(text);
        return problem ? "cannot read assets from \"" + text + "\": " + *problem : std::string();
    },
    "DIR|FILE.zip");

const CLI::Validator kServer(
    [](const std::string& text) {
        const auto problem = Tamber::Utils::ServerAddress::Problem(text);
        return problem ? "\"" + text + "\" is no server address (" + *problem +
                             "); expected e.g. http://127.0.0.1:8080 or https://host"
                       : std::string();
    },
    "URL");

const CLI::Validator kDataDir(
    [](const std::string& text) {
        // The error_code overloads report failures without throwing. A path that does not exist
        // yet is accepted; only something that exists and is no folder is refused.
        std::error_code error;
        if (text.empty()) return std::string("expected a folder");
        if (std::filesystem::exists(text, error) && !std::filesystem::is_directory(text, error))
            return "\"" + text + "\" is not a folder";
        return std::string();
    },
    "DIR");

}  // namespace

// Works in a fixed order: bind the options, parse, register the types, check names against the
// assets, copy the given values into options, then start one mode. Solve is tested before
// scenario, and play is what remains. Everything bound to an option must be declared before the
// parse, which writes into it.
int main(int argc, char** argv) {
    CLI::App cli{"Chainshot: turn the ball, bounce the aim line off the mirrors, topple every domino."};
    cli.set_version_flag("--version", std::string("chainshot ") + CHAINSHOT_VERSION,
                         "Print the version and exit");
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
    auto* samplesOption =
        cli.add_option("--samples", samples,
                       "Multisampling of the drawn frame: 0 for none, else samples a pixel (default: 4 on a "
                       "GPU, none on a software renderer)")
            ->check(CLI::Range(0, 16));
    auto* screenshotOption = cli.add_option("--screenshot", screenshotFile,
                                            "Draw offscreen (needs a display, e.g. under xvfb-run) and write "
                                            "the frame at --at seconds as a PNG, then exit");
    auto* atOption =
        cli.add_option("--at", screenshotAt, "Seconds of game clock for --screenshot")->check(Seconds(true));
    double contextLossAt = 0;
    auto* contextLossOption =
        cli.add_option("--context-loss-at", contextLossAt,
                       "Destroy the GL context and make it again at these seconds of the game clock, as a "
                       "phone does when the app pauses (the renderer rebuilds everything)")
            ->check(Seconds(true));
    // The two options require each other, so a screenshot has a time that was really given and
    // --at cannot be left without effect.
    screenshotOption->needs(atOption);
    atOption->needs(screenshotOption);
    cli.add_option("--scenario", scenario, "Run a scenario file headless and print its trace")
        ->check(CLI::ExistingFile);
    cli.add_option("--data-dir", options.dataDir, "Keep stored settings and downloaded files in this folder")
        ->check(kDataDir);
    auto* seedOption = cli.add_option("--seed", seed, "Fix the random generator");
    cli.add_option("--scene", options.firstScene, "Open this scene first instead of build index 0");
    cli.add_option("--build-list", options.buildList,
                   "Use assets/scenes/NAME.json as the build list (\"levels\": the scene-per-level game)");
    cli.add_option("--assets", options.assetDir, "Read assets from this folder or zip archive")
        ->check(kAssetSource);
    cli.add_flag("--debug-log", options.debugLog, "Write the kit's debug lines to the log");
    cli.add_option("--server", options.server,
                   "Ask this server (e.g. http://127.0.0.1:8080) for the ads configuration and the "
                   "promotion record; by default the one in config/server.json, which ships with none, so "
                   "no request is sent")
        ->check(kServer);
    int level = 0;
    auto* levelOption = cli.add_option("--level", level,
                                       "Open level N of the main game (from 1, as the level list numbers "
                                       "them) and rebuild it whenever its template file changes; progress "
                                       "changes only when it is won");
    std::string windowSize;
    cli.add_option(
           "--window-size", windowSize,
           "Window size as WIDTHxHEIGHT (pixels offscreen); the portrait game sits in it between bars")
        ->check([](const std::string& text) {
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
        ->check(WholeNumberFrom(1));
    solve->add_option("--frame-time", solver.frameTime, "Seconds per frame")->check(Seconds(false, 1));
    solve->add_option("--scene", solver.scene, "Scene to play, by name or as a .json file");
    solve->add_flag("--verbose", solver.verbose, "Print every play as it ends");
    // The launcher's own options (--data-dir, --seed, ...) work after the subcommand too.
    solve->fallthrough();
    // Set before the option is added, because capture_default_str() records the value of that
    // moment for the help text.
    solver.jobs = app::AvailableCores();
    solve->add_option("-j,--jobs", solver.jobs, "Levels played at once, each in a worker process")
        ->check(WholeNumberFrom(1))
        ->capture_default_str();
    std::string workerJob;
    // The empty group keeps this option out of the help, as it is meant for processes started by
    // another solve.
    solve->add_option("--worker", workerJob, "Solve one level for a parent solve (its job, as JSON)")
        ->group("");
    // A level picks its own scene, so naming another source for it on the same command line is a
    // parse error.
    levelOption->excludes("--scenario")->excludes("--build-list")->excludes("--scene");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return cli.exit(done);  // --help, --version: printed on standard output
    } catch (const CLI::ParseError& error) {
        return UsageError(error.what());
    }

    // Every component type, layer by layer, and the scenario steps.
    engine::RegisterEngineTypes();
    Tamber::RegisterKitTypes();
    RegisterGameTypes();
    app::RegisterScenarioSteps();

    // Names and numbers that the assets must hold are checked against them before anything starts.
    if (!app::SelectAssets(options.assetDir)) return UsageError("--assets: the assets cannot be read");
    // Both the launcher and the subcommand have a --level. Written before "solve" it belongs to
    // the launcher and ends here; written after, it fills solveLevels.
    if (*solve && *levelOption)
        return UsageError(
            "--level opens a level to play; the solver takes its own: chainshot solve --level N");
    // A plain name such as "Menu" is looked up as scenes/Menu.json. A value that already ends in
    // .json skips this check and is passed on as given.
    if (!options.firstScene.empty() && !options.firstScene.ends_with(".json") &&
        !engine::Assets::Exists("scenes/" + options.firstScene + ".json")) {
        // When there is a note for this scene name, it takes the place of the general "no scene"
        // message.
        if (auto note = app::DeveloperSceneNote(options.firstScene)) return UsageError("--scene: " + *note);
        return UsageError("--scene: no scene \"" + options.firstScene + "\" (looked for " +
                          engine::Assets::Describe("scenes/" + options.firstScene + ".json") + ")");
    }
    if (!options.buildList.empty() && !engine::Assets::Exists("scenes/" + options.buildList + ".json")) {
        if (auto note = app::DeveloperSceneNote(options.buildList))
            return UsageError("--build-list: " + *note);
        return UsageError("--build-list: scenes/" + options.buildList + ".json names no scene (looked for " +
                          engine::Assets::Describe("scenes/" + options.buildList + ".json") + ")");
    }
    if (*languageOption && !engine::SystemLanguageFromName(language))
        return UsageError("--language: unknown language \"" + language +
                          "\" (e.g. English, ChineseSimplified, Japanese)");
    if (*levelOption) {
        const int count = app::MainGameLevelCount();
        // The range depends on the assets, so it cannot be checked during the parse. It is tested
        // only when the option was given, since level is 0 otherwise.
        if (level < 1 || level > count)
            return UsageError("--level: the game has levels 1 to " + std::to_string(count) + ", not " +
                              std::to_string(level));
        // The command line counts from 1 and the session from 0: --level 1 is stored as 0.
        options.level = level - 1;
    }
    // An option converts to true when it was on the command line. That keeps a given 0 apart from
    // one left out: --seed 0 fixes the seed and --samples 0 asks for no multisampling, while
    // without them the fields in options keep their own defaults.
    if (*seedOption) options.seed = seed;
    if (!windowSize.empty()) options.windowSize = app::ParseWindowSize(windowSize);
    if (*contextLossOption) options.contextLossAt = contextLossAt;
    if (*samplesOption) options.samples = samples;
    if (*languageOption) options.language = language;
    // Default answers: both full-screen kinds ready, and shows that open and report normally.
    if (fakeAds) options.fakeAds = app::FakeAdsAnswers{};

    if (!screenshotFile.empty()) options.screenshot = app::ScreenshotRequest{screenshotFile, screenshotAt};

    if (*solve) {
        // Standard error carries the solver's own output, so log lines are kept from mixing with
        // it. This holds for a worker process too.
        engine::Log::SetEchoToStderr(false);
        // A worker takes its task from the JSON job alone and returns before the level range and
        // session options are filled in.
        if (!workerJob.empty()) return app::RunSolverWorker(workerJob, std::cout);
        if (!solveLevels.empty()) {
            // "3" names one level and "0-9" a range. Without the option solver.levels stays as it
            // was, which stands for all levels.
            solver.levels = app::ParseLevelRange(solveLevels);
            if (!solver.levels)
                return UsageError("solve --level: expected N or A-B (from 0), not \"" + solveLevels + "\"");
        }
        // Copied only now, when options is complete, so launcher options such as --seed and
        // --data-dir reach the solver on whichever side of "solve" they stood.
        solver.session = options;
        // The first standard-error stream is passed only when a terminal is attached and is null
        // when output goes to a file or pipe. The last argument is passed in both cases.
        return app::RunSolver(solver, std::cout, isatty(STDERR_FILENO) ? &std::cerr : nullptr, &std::cerr);
    }

    if (!scenario.empty()) {
        // Just a notice: the run goes on, and its exit code is not affected. With a screenshot it
        // is left out, since that run draws offscreen.
        if (!headless && !options.screenshot)
            std::fprintf(stderr, "chainshot: scenarios always run headless\n");
        if (options.screenshot) {
            // Checked before the scenario starts, so a missing display ends the run with code 2
            // and no trace.
            if (!app::DisplayAvailable("a screenshot")) return 2;
            options.display = app::Display::Offscreen;
        }
        return app::RunScenario(scenario, options, std::cout);
    }
    // A screenshot without a scenario also goes this way, carried in options.screenshot.
    return app::Play(options, headless);
}
