// The game in a real window under a virtual display: something is on show from the first frame, before
// the renderer compiles its shaders and before the first scene loads; the scene's own frames follow.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/TemporaryFolder.h"

namespace {

bool CanDraw() {
    const char* display = std::getenv("DISPLAY");
    return (display && *display) || std::system("command -v xvfb-run > /dev/null 2>&1") == 0;
}

// Plays in a window with an empty data folder for a few seconds, then asks the game to quit as Ctrl+C
// does; the game's log, with the kit's debug lines.
std::string PlayBriefly(const engine::TemporaryFolder& folder) {
    std::string command = "timeout -s TERM 5 '" + std::string(CHAINSHOT_BINARY) +
                          "' --debug-log --data-dir '" + (folder.path() / "data").string() + "'";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        command = "xvfb-run -a -n " + std::to_string(100 + getpid() % 400) + " -s '-screen 0 640x960x24' " +
                  command;
    const auto log = folder.path() / "play.log";
    const int status = std::system((command + " > '" + log.string() + "' 2>&1").c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // timeout's own exit code says it sent the signal; the game then left as on Ctrl+C.
    EXPECT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 124)) << text.str();
    return text.str();
}

TEST(WindowStart, TheStartColourShowsBeforeTheRendererAndTheFirstSceneThenTheSceneFollows) {
    if (!CanDraw()) GTEST_SKIP() << "no display and no xvfb-run: nothing to draw on";
    engine::TemporaryFolder folder("window-start");
    const std::string log = PlayBriefly(folder);
    const size_t shown = log.find("Window: first frame shown");
    const size_t renderer = log.find("Render: drawing with");
    const size_t sceneStarted = log.find("TamberManager: launch 1 started");
    const size_t sceneShown = log.find("Window: first scene frame shown");
    ASSERT_NE(shown, std::string::npos) << log;
    ASSERT_NE(renderer, std::string::npos) << log;
    ASSERT_NE(sceneStarted, std::string::npos) << log;
    ASSERT_NE(sceneShown, std::string::npos) << log;
    EXPECT_LT(shown, renderer) << log;
    EXPECT_LT(renderer, sceneStarted) << log;
    EXPECT_LT(sceneStarted, sceneShown) << log;
    // Each is said once: the start colour is shown once, and the scene's frames are not announced again.
    EXPECT_EQ(log.find("Window: first frame shown", shown + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("Window: first scene frame shown", sceneShown + 1), std::string::npos) << log;
}

}  // namespace
