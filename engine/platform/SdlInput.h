// Turns SDL's mouse, touch and key events into the engine's input events: the left mouse button and the
// first finger down are the primary pointer, in pixels of the game's screen with the origin at its bottom
// left. Where the game's screen is smaller than the window (bars around it), a press on a bar is no press
// at all, and nothing of it reaches the game until it is released.
#pragma once

#include <cstdint>
#include <optional>

#include <SDL2/SDL_events.h>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

class SdlInput {
public:
    // The engine event an SDL event makes, if any. windowSize is in SDL's window units (what mouse
    // events count in), drawableSize in pixels (what the game draws in).
    [[nodiscard]] std::optional<InputEvent> Translate(const SDL_Event& event, Vector2 windowSize,
                                                      Vector2 drawableSize);
    // Where the game's screen lies in the drawable, in pixels from its bottom left; unset, it is the whole
    // drawable.
    void SetGameScreen(Vector2 origin, Vector2 size) { screen_ = Area{origin, size}; }
    // The engine's key for an SDL key, KeyCode::None for keys the game does not know.
    static KeyCode KeyFromSdl(SDL_Keycode key);

private:
    struct Area {
        Vector2 origin, size;
    };
    // A pointer event at a drawable position, moved into the game's screen; a press outside it is held
    // back with everything until its release.
    [[nodiscard]] std::optional<InputEvent> Pointer(InputEvent::Kind kind, Vector2 drawable);

    std::optional<SDL_FingerID> finger_;  // the finger that is the pointer while it is down
    std::optional<Area> screen_;
    bool pressOnBar_ = false;  // the pointer went down outside the game's screen and is still down
};

}  // namespace engine
