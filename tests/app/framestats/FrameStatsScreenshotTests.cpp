// The --show-fps line in a real screenshot of the game: figures drawn in the bottom right corner, and
// nothing over the top of the screen where the pause button is.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/TemporaryFolder.h"
#include "engine/render/Texture.h"

namespace {

bool CanDraw() {
    const char* display = std::getenv("DISPLAY");
    return (display && *display) || std::system("command -v xvfb-run > /dev/null 2>&1") == 0;
}

// The game's frame at 4.5 s of level 1, once play has begun; null (and the test failed) when it fails.
std::shared_ptr<engine::Texture> ShootLevelOne(const engine::TemporaryFolder& folder, const std::string& name,
                                               const std::string& more) {
    const auto png = folder.path() / (name + ".png");
    const auto data = folder.path() / (name + "-data");
    std::string command = std::string("'") + CHAINSHOT_BINARY +
                          "' --level 1 --seed 3 --samples 0 --data-dir '" + data.string() +
                          "' --screenshot '" + png.string() + "' --at 4.5 " + more;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        command = "xvfb-run -a -n " + std::to_string(100 + getpid() % 400) + " -s '-screen 0 640x480x24' " +
                  command;
    const auto log = folder.path() / (name + ".log");
    const int status = std::system((command + " > '" + log.string() + "' 2>&1").c_str());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text.str();
    auto picture = engine::Texture::Load(png);
    EXPECT_NE(picture, nullptr) << text.str();
    return picture;
}

bool Yellowish(const engine::Color& c) {
    return c.r > 0.7f && c.g > 0.7f && c.b < 0.45f;
}

TEST(FrameStatsScreenshot, TheFiguresShowInTheBottomRightCornerAndCoverNoButton) {
    if (!CanDraw()) GTEST_SKIP() << "no display and no xvfb-run: nothing to draw on";
    engine::TemporaryFolder folder("frame-stats-shot");
    const auto plain = ShootLevelOne(folder, "plain", "");
    const auto shown = ShootLevelOne(folder, "shown", "--show-fps");
    ASSERT_TRUE(plain && shown);
    ASSERT_EQ(plain->width(), shown->width());
    ASSERT_EQ(plain->height(), shown->height());
    const int w = shown->width(), h = shown->height();

    // The text's yellow in the bottom right corner, where the plain frame has none.
    int yellowShown = 0, yellowPlain = 0;
    for (int y = h - h / 16; y < h; ++y) {
        for (int x = w / 2; x < w; ++x) {
            yellowShown += Yellowish(shown->GetPixel(x, y));
            yellowPlain += Yellowish(plain->GetPixel(x, y));
        }
    }
    EXPECT_GT(yellowShown, 100) << "the figures are drawn as text";
    EXPECT_EQ(yellowPlain, 0);

    // The top of the screen, with the pause button and the stage label, is as without the figures.
    int differing = 0;
    for (int y = 0; y < h / 8; ++y) {
        for (int x = 0; x < w; ++x) {
            const engine::Color a = plain->GetPixel(x, y), b = shown->GetPixel(x, y);
            differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.05f;
        }
    }
    EXPECT_EQ(differing, 0) << "nothing covers the top of the screen";
}

}  // namespace
