// What the player does this frame: the primary pointer (first touch or left mouse) and the keys.
// Backends (the window, a scenario, a test) queue raw events; the frame loop applies them before any
// component runs, so every component sees the same state for the whole frame.
#pragma once

#include <bitset>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/EngineModule.h"

namespace engine {

struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    Kind kind;
    Vector2 position{0, 0};  // screen pixels, origin at the bottom left
    KeyCode key = KeyCode::None;
};

class Input {
public:
    // The primary pointer went down, is held (including the frame it went down) or went up this frame.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Screen pixels, origin at the bottom left; z is 0.
    static Vector3 mousePosition();
    // Every position the primary pointer took this frame while it was down, in the order its events came
    // (press and release included): the path a drag followed, however the frames split it. Empty when it
    // did not move.
    static const std::vector<Vector2>& pointerPath();
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);

    // Queues a raw event for the next frame.
    static void Push(const InputEvent& event);
    // Applies the queued events: called by the input module at the start of each frame.
    static void BeginFrame();
    // Forgets everything (tests, a new session).
    static void Reset();
};

// Plugs input into the frame loop.
class InputModule final : public EngineModule {
public:
    void EarlyUpdate(World&) override { Input::BeginFrame(); }
};

}  // namespace engine
