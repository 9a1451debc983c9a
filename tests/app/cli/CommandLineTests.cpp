// The launcher's command line, run as the real binary: --help and --version answer on standard output with
// exit code 0; every usage error (an unknown option, a value out of its range, a path that cannot serve)
// exits 2 with one line on standard error that names the option and what it takes, before anything starts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/TemporaryFolder.h"

namespace {

// What one run of the binary left behind. The exit code -1 matches neither the 0 nor the 2 the
// tests expect.
struct GameRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// An unopened file reads as empty text, the same as a run that printed nothing.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the game with `arguments` (each passed as one word), without a display.
GameRun RunGame(const engine::TemporaryFolder& folder, const std::vector<std::string>& arguments) {
    // The command goes through the shell, so single quotes keep each argument one word, spaces
    // included. An argument must not contain a single quote itself, since that would end the
    // quoting.
    std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + CHAINSHOT_BINARY + "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    const auto out = folder.path() / "out";
    const auto err = folder.path() / "err";
    // Both streams go to files that each run truncates, so one folder serves many runs as long as
    // they follow one another. Input comes from /dev/null, so a run cannot wait for the terminal.
    const int status =
        std::system((command + " > '" + out.string() + "' 2> '" + err.string() + "' < /dev/null").c_str());
    // std::system returns a wait status, not an exit code; WEXITSTATUS has a meaning only after a
    // normal exit.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out), ReadAll(err)};
}

// For failure messages only: the words are joined without quotes, so the text may not paste back
// as the same command.
std::string Describe(const std::vector<std::string>& arguments) {
    std::string text = "chainshot";
    for (const std::string& argument : arguments) text += " " + argument;
    return text;
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputWithExitCodeZero) {
    engine::TemporaryFolder folder("cli");
    const GameRun version = RunGame(folder, {"--version"});
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_TRUE(version.out.starts_with("chainshot ") && version.out.ends_with("\n")) << version.out;
    // "chainshot " is 10 characters long, so the search starts at the version. The first character
    // that is neither digit nor dot must be the closing newline: in "chainshot 1.2\n" that is
    // index 13 of 14 characters.
    EXPECT_EQ(version.out.find_first_not_of("0123456789.", 10), version.out.size() - 1) << version.out;
    EXPECT_EQ(version.err, "");

    const GameRun help = RunGame(folder, {"--help"});
    EXPECT_EQ(help.exitCode, 0) << help.err;
    // Only the presence of these words is checked, so the help may be reordered or reworded
    // freely.
    for (const char* option : {"--level", "--server", "--version", "--assets", "solve"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_EQ(help.err, "");
}

TEST(CommandLine, EveryUsageErrorExitsTwoWithOneClearLineOnStandardError) {
    engine::TemporaryFolder folder("cli");
    // A folder that exists but holds nothing, so that --assets is refused for its content and not
    // for a missing path.
    const std::string emptyFolder = (folder.path() / "empty").string();
    std::filesystem::create_directories(emptyFolder);
    // Serves two cases: a file where --data-dir wants a folder, and a .zip name without an archive
    // behind it for --assets. The temporary stream closes at the end of its statement, so the text
    // is on disk before the binary runs.
    const std::string notAZip = (folder.path() / "assets.zip").string();
    std::ofstream(notAZip) << "no archive";
    // The scenario file really exists, so its case can fail on the clash with --level and not on a
    // missing file.
    const std::string scenario = (folder.path() / "s.json").string();
    std::ofstream(scenario) << "{}";

    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> says;  // what the line must hold, in this order
    };
    // Ranges are tried on both sides where they have two ends: 99 and -1 for "0 to 16", 0 and
    // 100000 for the levels. The short -j must be reported under its long name, --jobs.
    const std::vector<Case> cases = {
        {{"--no-such-option"}, {"--no-such-option"}},
        {{"--samples", "99"}, {"--samples", "0 to 16"}},
        {{"--samples", "-1"}, {"--samples", "0 to 16"}},
        {{"--screenshot", "x.png", "--at", "-1"}, {"--at", "0 or more"}},
        {{"--screenshot", "x.png"}, {"--at"}},
        {{"--context-loss-at", "nan"}, {"--context-loss-at", "0 or more"}},
        {{"--scenario", "/no/such/scenario.json"}, {"--scenario", "/no/such/scenario.json"}},
        {{"--data-dir", notAZip}, {"--data-dir", "is not a folder"}},
        {{"--assets", "/no/such/assets"}, {"--assets", "/no/such/assets", "no such folder or file"}},
        {{"--assets", emptyFolder}, {"--assets", "not an asset folder"}},
        {{"--assets", notAZip}, {"--assets", "assets.zip"}},
        {{"--server", "chainshot.example.com"}, {"--server", "http:// or https://"}},
        {{"--server", "ftp://host"}, {"--server", "http:// or https://"}},
        {{"--server", "https://"}, {"--server", "names no host"}},
        {{"--window-size", "3"}, {"--window-size", "WIDTHxHEIGHT"}},
        {{"--seed", "-1"}, {"--seed"}},
        {{"--level", "0"}, {"--level", "levels 1 to ", ", not 0"}},
        {{"--level", "100000"}, {"--level", "levels 1 to ", ", not 100000"}},
        {{"--level", "two"}, {"--level"}},
        {{"--level", "2", "--scenario", scenario}, {"--scenario excludes --level"}},
        {{"--level", "3", "solve"}, {"--level", "solve --level"}},
        {{"--scene", "NoSuchScene"}, {"--scene", "no scene \"NoSuchScene\""}},
        {{"--build-list", "no-such-list"}, {"--build-list", "no-such-list.json names no scene"}},
        {{"--language", "Klingon"}, {"--language", "Klingon"}},
        {{"solve", "--level", "999"}, {"--level", "level 999 is not one of them"}},
        {{"solve", "--level", "3-1"}, {"--level", "N or A-B"}},
        {{"solve", "--aims", "0"}, {"--aims", "1 or more"}},
        {{"solve", "--frame-time", "0"}, {"--frame-time", "more than 0"}},
        {{"solve", "--frame-time", "-1"}, {"--frame-time", "more than 0"}},
        {{"solve", "-j", "0"}, {"--jobs", "1 or more"}},
    };
    for (const Case& c : cases) {
        // Adds the command line to every failure of this round, since all cases share the checks
        // below.
        SCOPED_TRACE(Describe(c.arguments));
        const GameRun run = RunGame(folder, c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "") << "nothing on standard output";
        // Must stop the test here: on empty text find gives npos, and size() - 1 wraps round to
        // the same value, so the one-line check below would pass.
        ASSERT_FALSE(run.err.empty());
        // The first newline has to be the last character, which rules out both a second line and a
        // missing line end.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_LT(run.err.size(), 240u) << "short, with plain figures: " << run.err;
        EXPECT_TRUE(run.err.starts_with("chainshot")) << run.err;
        size_t at = 0;
        for (const std::string& part : c.says) {
            // The search resumes where the previous part began, not after it, so parts must start
            // in the given order but may overlap.
            at = run.err.find(part, at);
            EXPECT_NE(at, std::string::npos) << "\"" << part << "\" in: " << run.err;
            if (at == std::string::npos) break;
        }
    }
}

}  // namespace
