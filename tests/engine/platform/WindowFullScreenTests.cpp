// The desktop window's full-screen switch: F11 and Alt+Enter while the game runs, the game letterboxed in the
// new size. Runs on SDL's offscreen video driver, so it needs no display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#define SDL_MAIN_HANDLED 1
#include <SDL2/SDL.h>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

SDL_Event WindowKey(SDL_Keycode code, int mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.sym = code;
    e.key.keysym.mod = static_cast<Uint16>(mod);
    return e;
}

struct WindowFullScreenTest : testing::Test {
    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (driver) savedDriver_ = driver;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        window_ = Window::Open(WindowOptions{}, error);
        if (!window_) GTEST_SKIP() << "no offscreen GL ES window here: " << error;
        world_.MakeCurrent();
    }
    void TearDown() override {
        window_.reset();
        if (savedDriver_)
            setenv("SDL_VIDEODRIVER", savedDriver_->c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    // Sends the key to the window and lets it handle its events.
    void Press(SDL_Event key) {
        SDL_PushEvent(&key);
        ASSERT_TRUE(window_->PumpEvents(world_));
    }

    std::optional<std::string> savedDriver_;
    World world_;
    std::unique_ptr<Window> window_;
};

TEST_F(WindowFullScreenTest, F11AndAltEnterSwitchFullScreenWithTheGameLetterboxed) {
    ASSERT_FALSE(window_->fullScreen());
    EXPECT_EQ(Screen::windowWidth(), 450);

    Press(WindowKey(SDLK_F11));
    EXPECT_TRUE(window_->fullScreen());
    // The desktop is wider than the portrait game: it sits centred between bars.
    EXPECT_GT(Screen::windowWidth(), 450);
    EXPECT_LT(Screen::width(), Screen::windowWidth());
    EXPECT_EQ(Screen::x(), (Screen::windowWidth() - Screen::width()) / 2);
    EXPECT_EQ(Screen::height(), Screen::windowHeight());

    Press(WindowKey(SDLK_F11, KMOD_NONE, 1));  // the key held down does not switch back and forth
    EXPECT_TRUE(window_->fullScreen());

    Press(WindowKey(SDLK_RETURN, KMOD_LALT));
    EXPECT_FALSE(window_->fullScreen());
    EXPECT_EQ(Screen::windowWidth(), 450);
    EXPECT_EQ(Screen::x(), 0);

    Press(WindowKey(SDLK_KP_ENTER, KMOD_RALT));
    EXPECT_TRUE(window_->fullScreen());

    // Enter alone, or with Ctrl, is the game's; so is F11 with a modifier.
    window_->SetFullScreen(false);
    for (const SDL_Event key :
         {WindowKey(SDLK_RETURN), WindowKey(SDLK_RETURN, KMOD_LCTRL), WindowKey(SDLK_F11, KMOD_LSHIFT)}) {
        Press(key);
        EXPECT_FALSE(window_->fullScreen()) << SDL_GetKeyName(key.key.keysym.sym);
    }
}

}  // namespace
}  // namespace engine
