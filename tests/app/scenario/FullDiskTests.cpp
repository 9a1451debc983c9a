// The whole game on a small file system that is full: it starts with the progress it stored, plays, logs
// the writes that fail, and leaves the stored file whole for the next start.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>

#include "engine/platform/TemporaryFolder.h"
#include "tests/support/SmallFullDisk.h"

namespace app {
namespace {

// Plays a scenario of tests/scenarios headless with its data folder on `dataDir`; the exit status and
// the trace.
std::pair<int, std::string> PlayOnDisk(const std::string& scenario, const std::filesystem::path& dataDir) {
    engine::TemporaryFolder out("chainshot-full-disk-trace");
    const std::filesystem::path trace = out / "trace";
    const std::string command = std::string(CHAINSHOT_BINARY) + " --headless --scenario " +
                                CHAINSHOT_TEST_DIR + "/scenarios/" + scenario + ".json --data-dir '" +
                                dataDir.string() + "' >" + trace.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(trace);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), text};
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(FullDiskTest, TheGameStartsAndPlaysWithItsStoredProgressAndLeavesTheFileWhole) {
    testsupport::SmallFullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.whyNot();
    const std::filesystem::path data = disk.path() / "data";
    const std::string file = (data / "settings.db").string();

    // Two levels won with room on the disk: the progress is stored.
    auto [code, trace] = PlayOnDisk("game_win_next_level", data);
    ASSERT_EQ(code, 0) << trace;
    ASSERT_TRUE(Has(trace, "final current_level = int 2")) << trace;

    ASSERT_TRUE(disk.Fill());
    std::tie(code, trace) = PlayOnDisk("game_first_launch", data);
    EXPECT_EQ(code, 0) << trace;
    EXPECT_TRUE(Has(trace, "error StoredSettings: no room on the disk for '" + file + "'")) << trace;
    EXPECT_TRUE(Has(trace, "play begins; the ball takes input (current_level 2)")) << trace;
    EXPECT_TRUE(Has(trace, "event GameEvent.GameLose")) << trace;
    EXPECT_TRUE(Has(trace, "error StoredSettings: flush of '" + file + "' failed")) << trace;
    EXPECT_TRUE(Has(trace, "final PREF_KEY_PLAY_TIMES = int 3")) << "the launch is counted in memory\n"
                                                                 << trace;

    // With room again the next start reads the same file cleanly.
    disk.Free();
    std::tie(code, trace) = PlayOnDisk("game_first_launch", data);
    EXPECT_EQ(code, 0) << trace;
    EXPECT_FALSE(Has(trace, "StoredSettings")) << trace;
    EXPECT_TRUE(Has(trace, "play begins; the ball takes input (current_level 2)")) << trace;
    EXPECT_FALSE(std::filesystem::exists(file + ".corrupt"));
}

}  // namespace
}  // namespace app
