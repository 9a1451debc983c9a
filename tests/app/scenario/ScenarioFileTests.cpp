// Scenario files: every field checked for its kind and range, refused with the field named, and a
// refused file ends the program with a plain error and exit code 1.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"

namespace app {
namespace {

// Hands scenario JSON straight to ReadScenarioText, first one text that fills the fields and must
// come back with the same values, then a table of bad texts that must each give no scenario and an
// error holding a set fragment. The last test takes the long way round: RunGame writes a text to a
// file, starts the game binary on it through the shell and returns the exit code with the captured
// stderr. The reader's contract is the same throughout: an empty result means refused, and the
// reason is in the error string passed by reference.
TEST(ScenarioFileTest, ReadsEveryField) {
    std::string error;
    const auto scenario = ReadScenarioText(
        R"({"scene": "Game", "buildList": "levels", "settings": {"level": 2, "volume": 0.5, "name": "p"},
            "seed": 7, "frameTime": 0.02, "stop": {"at": 12.5, "when": "GameWin"},
            "steps": [{"at": 1, "do": "pointerDown", "x": 0.5, "y": 0.25}, {"do": "note", "text": "hi"}]})",
        error);
    // Stops the test here on a refusal, since each check below dereferences the result.
    ASSERT_TRUE(scenario) << error;
    EXPECT_EQ(scenario->scene, "Game");
    EXPECT_EQ(scenario->buildList, "levels");
    EXPECT_EQ(scenario->seed, 7u);
    EXPECT_FLOAT_EQ(scenario->frameTime, 0.02f);
    EXPECT_DOUBLE_EQ(scenario->stopAt, 12.5);
    EXPECT_EQ(scenario->stopWhen, "GameWin");
    ASSERT_EQ(scenario->steps.size(), 2u);
    EXPECT_EQ(scenario->steps[0].kind, "pointerDown");
    EXPECT_DOUBLE_EQ(scenario->steps[0].at, 1.0);
    // The second step gives no "at" and reads as 0. It still comes after the step at 1, so the
    // list keeps the file's order and is not sorted by time.
    EXPECT_DOUBLE_EQ(scenario->steps[1].at, 0.0);
}

// Fragments are matched anywhere in the error, and nested fields are named from the outside in,
// with steps counted from 0. Several numbers sit just past a type's reach: 3000000000 is over the
// 32-bit int limit of 2147483647, and 1e39 is over the largest float, about 3.4e38. A frame time
// of 1e-45 is still above zero, so only a real lower bound refuses it.
TEST(ScenarioFileTest, RefusesWrongKindsHugeNumbersAndTimesThatNeverEnd) {
    // The text, and what the error must say.
    const std::pair<std::string, std::string> refusals[] = {
        {R"({"scene": 5})", "\"scene\": expected a text, found 5"},
        {R"({"scene": ["Game"]})", "\"scene\": expected a text"},
        {R"({"buildList": {}})", "\"buildList\""},
        {R"({"seed": -1})", "\"seed\": expected a whole number from 0 to 4294967295"},
        {R"({"seed": 1e20})", "\"seed\""},
        {R"({"frameTime": 1e-45})", "\"frameTime\": must be from 0.0001 to 1 second"},
        {R"({"frameTime": 0})", "\"frameTime\""},
        {R"({"frameTime": -0.1})", "\"frameTime\""},
        {R"({"frameTime": 1e300})", "\"frameTime\""},
        {R"({"frameTime": "fast"})", "\"frameTime\": expected a number"},
        {R"({"stop": 5})", "\"stop\""},
        {R"({"stop": {"at": 1e30}})", "\"stop\": \"at\": must be from 0 to 3600 seconds"},
        {R"({"stop": {"at": -1}})", "\"stop\": \"at\""},
        {R"({"stop": {"when": 3}})", "\"stop\": \"when\": expected a text"},
        {R"({"settings": []})", "\"settings\""},
        {R"({"settings": {"level": 3000000000}})", "\"settings\": \"level\""},
        {R"({"settings": {"volume": 1e300}})", "\"settings\": \"volume\""},
        {R"({"settings": {"flag": true}})", "\"settings\": \"flag\""},
        {R"({"steps": {}})", "\"steps\": must be a list"},
        {R"({"steps": [5]})", "\"steps\": [0]: a step must be"},
        {R"({"steps": [{"at": 1}]})", "\"steps\": [0]: \"do\" is missing"},
        {R"({"steps": [{"do": 5}]})", "\"steps\": [0]: \"do\": expected a text"},
        {R"({"steps": [{"do": "fly"}]})", "\"steps\": [0]: unknown step \"fly\""},
        {R"({"steps": [{"do": "note"}, {"do": "note", "at": "soon"}]})",
         "\"steps\": [1]: \"at\": expected a number"},
        {R"({"steps": [{"do": "note", "at": 1e300}]})", "\"steps\": [0]: \"at\": must be from 0"},
        {R"({"steps": [{"do": "loadScene", "scene": 5}]})", "\"steps\": [0]: \"scene\": expected a text"},
        {R"({"steps": [{"do": "pointerDown", "x": 1e39, "y": 0}]})", "\"steps\": [0]: \"x\""},
        {R"({"steps": [{"do": "call", "object": ["a"]}]})", "\"steps\": [0]: \"object\""},
        {R"({"fakeAds": {"noAds": 1}})", "\"fakeAds\": fakeAds.noAds must be true or false"},
        {R"({"webServer": 5})", "\"webServer\""},
        {"{\"scene\": " + std::string(5000, '[') + std::string(5000, ']') + "}",
         "nested deeper than 100 levels"},
        {R"({"scene": )", "malformed JSON"},
        {"[]", "a scenario is a JSON object"},
    };
    for (const auto& [text, said] : refusals) {
        // A fresh string for each text, so a message left by an earlier refusal cannot satisfy the
        // search.
        std::string error;
        // The label is cut to 60 characters because the deeply nested text is over 10000 long.
        EXPECT_FALSE(ReadScenarioText(text, error)) << text.substr(0, 60);
        EXPECT_NE(error.find(said), std::string::npos) << text.substr(0, 60) << ": " << error;
    }
}

// Runs the game on a scenario file; the exit status and what it wrote to stderr.
std::pair<int, std::string> RunGame(const std::string& scenarioText) {
    // The process id keeps test programs that run at the same time out of each other's folder.
    // Calls within one process reuse the name, each after the last has removed it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scenario-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "bad.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game opens it.
    std::ofstream(file) << scenarioText;
    const std::string command = std::string(CHAINSHOT_BINARY) + " --headless --scenario " + file.string() +
                                " --data-dir " + (folder / "data").string() + " 2>" +
                                (folder / "err").string() + " >/dev/null";
    // The result is a wait status, not an exit code, so it has to be unpacked with the macros
    // below.
    const int status = std::system(command.c_str());
    std::ifstream in(folder / "err");
    std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    // A death by signal becomes 128 plus its number, as shells report it: signal 11 gives 139,
    // which the expected code 1 cannot be mistaken for.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), err};
}

TEST(ScenarioFileTest, TheGameRefusesABadScenarioWithAClearMessageAndExitCode1) {
    for (const char* text : {R"({"scene": 5})", R"({"frameTime": 1e-45})"}) {
        SCOPED_TRACE(text);
        const auto [code, err] = RunGame(text);
        EXPECT_EQ(code, 1) << err;
        EXPECT_NE(err.find("bad.json"), std::string::npos) << err;
        // Skips the brace and quote and takes five characters: "scene" from the first text,
        // "frame" from the second, enough to show that the field is named.
        EXPECT_NE(err.find(std::string(text).substr(2, 5)), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace app
