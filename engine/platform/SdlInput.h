// Turns SDL's mouse, touch and key events into the engine's input events: the left mouse button and the
// first finger down are the primary pointer, in drawable pixels with the origin at the bottom left.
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
    std::optional<InputEvent> Translate(const SDL_Event& event, Vector2 windowSize, Vector2 drawableSize);
    // The engine's key for an SDL key, KeyCode::None for keys the game does not know.
    static KeyCode KeyFromSdl(SDL_Keycode key);

private:
    std::optional<SDL_FingerID> finger_;  // the finger that is the pointer while it is down
};

}  // namespace engine
