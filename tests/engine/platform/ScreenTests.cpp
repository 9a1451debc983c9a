// The game's screen inside the window: portrait shapes fill it; a wider window keeps the portrait screen
// centred with bars at the sides, a much taller one with bars above and below.
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"

namespace engine {
namespace {

class ScreenTest : public ::testing::Test {};

TEST_F(ScreenTest, TheWindowsShapeDecidesWhereTheBarsGo) {
    struct Case {
        int windowW, windowH;
        int x, y, w, h;
    };
    const Case cases[] = {
        {720, 1280, 0, 0, 720, 1280},     // a phone: no bars
        {450, 1000, 0, 0, 450, 1000},     // a tall phone (9:20) still fills the window
        {1280, 720, 437, 0, 405, 720},    // landscape: bars at the sides
        {1000, 1000, 218, 0, 563, 1000},  // square
        {900, 1200, 112, 0, 675, 1200},   // a tablet (3:4)
        {300, 1000, 0, 150, 300, 700},    // narrower than any phone: bars above and below
        {1, 1, 0, 0, 1, 1},               // never an empty screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH));
        Screen::SetWindowSize(c.windowW, c.windowH);
        EXPECT_EQ(Screen::windowWidth(), c.windowW);
        EXPECT_EQ(Screen::windowHeight(), c.windowH);
        EXPECT_EQ(Screen::x(), c.x);
        EXPECT_EQ(Screen::y(), c.y);
        EXPECT_EQ(Screen::width(), c.w);
        EXPECT_EQ(Screen::height(), c.h);
    }
    // Setting the screen's size directly makes it the whole window again.
    Screen::SetSize(1000, 1280);
    EXPECT_EQ(Screen::width(), 1000);
    EXPECT_EQ(Screen::x(), 0);
    EXPECT_EQ(Screen::windowWidth(), 1000);
}

TEST_F(ScreenTest, TheAspectRangeAppliesToTheWindowAtOnce) {
    Screen::SetWindowSize(1280, 720);
    Screen::SetAspectRange(0.4f, 2.0f);
    EXPECT_EQ(Screen::width(), 1280) << "a range that holds landscape needs no bars";
    Screen::SetAspectRange(1.0f, 0.5f);  // not a range: ignored
    EXPECT_EQ(Screen::width(), 1280);
    Screen::SetAspectRange(0.5f, 0.5f);
    EXPECT_EQ(Screen::width(), 360);
    EXPECT_EQ(Screen::x(), 460);
}

}  // namespace
}  // namespace engine
