// The window's input bridge: SDL mouse, touch and key events become the engine's pointer and key events,
// in drawable pixels from the bottom left, with one primary pointer.
#include <gtest/gtest.h>

#include "engine/platform/SdlInput.h"

namespace engine {
namespace {

// A 450x800 window drawn at twice the pixels (a high-density screen).
const Vector2 kWindow(450, 800);
const Vector2 kDrawable(900, 1600);

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

TEST(SdlInputTest, TheLeftMouseButtonIsThePointerInDrawablePixelsFromTheBottomLeft) {
    SdlInput input;
    auto down = input.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50), kWindow, kDrawable);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, InputEvent::Kind::PointerDown);
    EXPECT_EQ(down->position, Vector2(200, 1500));
    auto move = input.Translate(Mouse(SDL_MOUSEMOTION, 225, 800), kWindow, kDrawable);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->kind, InputEvent::Kind::PointerMove);
    EXPECT_EQ(move->position, Vector2(450, 0));
    auto up = input.Translate(Mouse(SDL_MOUSEBUTTONUP, 0, 0), kWindow, kDrawable);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, InputEvent::Kind::PointerUp);
    EXPECT_EQ(up->position, Vector2(0, 1600));

    EXPECT_FALSE(input.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), kWindow, kDrawable));
    // Touches also arrive as mouse events; only the finger events count for them.
    EXPECT_FALSE(input.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                                 kWindow, kDrawable));
    EXPECT_FALSE(input.Translate(Mouse(SDL_MOUSEMOTION, 10, 10, 0, SDL_TOUCH_MOUSEID), kWindow, kDrawable));
}

TEST(SdlInputTest, TheFirstFingerDownIsThePointerUntilItLifts) {
    SdlInput input;
    auto down = input.Translate(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f), kWindow, kDrawable);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, InputEvent::Kind::PointerDown);
    EXPECT_EQ(down->position, Vector2(225, 400));
    // A second finger is ignored in every phase.
    EXPECT_FALSE(input.Translate(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), kWindow, kDrawable));
    EXPECT_FALSE(input.Translate(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f), kWindow, kDrawable));
    EXPECT_FALSE(input.Translate(Finger(SDL_FINGERUP, 8, 0.8f, 0.8f), kWindow, kDrawable));
    auto move = input.Translate(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), kWindow, kDrawable);
    ASSERT_TRUE(move);
    EXPECT_EQ(move->position, Vector2(450, 800));
    auto up = input.Translate(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f), kWindow, kDrawable);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, InputEvent::Kind::PointerUp);
    // Once it has lifted, the next finger down leads.
    auto next = input.Translate(Finger(SDL_FINGERDOWN, 8, 0, 1), kWindow, kDrawable);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->position, Vector2(0, 0));
}

TEST(SdlInputTest, KeysMapToKeyCodesWithoutRepeats) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    const Case cases[] = {{SDLK_a, KeyCode::A},
                          {SDLK_g, KeyCode::G},
                          {SDLK_z, KeyCode::Z},
                          {SDLK_0, KeyCode::Alpha0},
                          {SDLK_9, KeyCode::Alpha9},
                          {SDLK_F1, KeyCode::F1},
                          {SDLK_F12, KeyCode::F12},
                          {SDLK_SPACE, KeyCode::Space},
                          {SDLK_ESCAPE, KeyCode::Escape},
                          {SDLK_AC_BACK, KeyCode::Escape},
                          {SDLK_LEFT, KeyCode::LeftArrow},
                          {SDLK_CAPSLOCK, KeyCode::None}};
    for (const Case& c : cases) EXPECT_EQ(SdlInput::KeyFromSdl(c.sdl), c.key) << c.sdl;

    SdlInput input;
    auto down = input.Translate(Key(SDL_KEYDOWN, SDLK_g), kWindow, kDrawable);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, InputEvent::Kind::KeyDown);
    EXPECT_EQ(down->key, KeyCode::G);
    EXPECT_FALSE(input.Translate(Key(SDL_KEYDOWN, SDLK_g, 1), kWindow, kDrawable))
        << "held keys repeat in SDL only";
    EXPECT_FALSE(input.Translate(Key(SDL_KEYDOWN, SDLK_CAPSLOCK), kWindow, kDrawable));
    auto up = input.Translate(Key(SDL_KEYUP, SDLK_g), kWindow, kDrawable);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, InputEvent::Kind::KeyUp);
}

// A 1280x720 window holding the portrait 405x720 screen from x 437: a press on a bar is no press, and
// none of it reaches the game until it is released; a press on the screen counts from its corner.
TEST(SdlInputTest, APressOnABarBesideTheGameScreenHitsNothing) {
    const Vector2 window(1280, 720);
    SdlInput input;
    input.SetGameScreen({437, 0}, {405, 720});

    EXPECT_FALSE(input.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 100, 360), window, window));
    EXPECT_FALSE(input.Translate(Mouse(SDL_MOUSEMOTION, 640, 360), window, window))
        << "dragged onto the screen";
    EXPECT_FALSE(input.Translate(Mouse(SDL_MOUSEBUTTONUP, 640, 360), window, window));

    auto down = input.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 640, 360), window, window);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->position, Vector2(203, 360));
    auto out = input.Translate(Mouse(SDL_MOUSEMOTION, 1200, 100), window, window);
    ASSERT_TRUE(out) << "a drag that leaves the screen is still the player's";
    EXPECT_EQ(out->position, Vector2(763, 620));
    auto up = input.Translate(Mouse(SDL_MOUSEBUTTONUP, 1200, 100), window, window);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, InputEvent::Kind::PointerUp);

    // Fingers alike: one on the right bar is held back until it lifts.
    EXPECT_FALSE(input.Translate(Finger(SDL_FINGERDOWN, 3, 0.9f, 0.5f), window, window));
    EXPECT_FALSE(input.Translate(Finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f), window, window));
    EXPECT_FALSE(input.Translate(Finger(SDL_FINGERUP, 3, 0.5f, 0.5f), window, window));
    auto finger = input.Translate(Finger(SDL_FINGERDOWN, 4, 0.5f, 0.25f), window, window);
    ASSERT_TRUE(finger);
    EXPECT_EQ(finger->position, Vector2(203, 540));
}

}  // namespace
}  // namespace engine
