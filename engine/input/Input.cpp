/*
 * Turns queued raw events into one frame's pointer and key state, held in a single static object
 * that the methods share. Push only appends to the queue; BeginFrame clears the last frame's
 * edges, replays the queue in order and leaves the result for the getters, so a pushed event stays
 * invisible until the next BeginFrame. Nothing here locks, so calls must not overlap across
 * threads.
 */
#include "engine/input/Input.h"

namespace engine {
namespace {

struct InputState {
    std::vector<InputEvent> queue;
    std::vector<InputEvent> applying;
    bool pointerPressed = false;  // state after this frame's events
    bool pointerWentDown = false;
    bool pointerWentUp = false;
    Vector2 pointer{0, 0};
    std::vector<Vector2> path;  // the pointer's positions this frame
    std::bitset<static_cast<size_t>(KeyCode::Count)> keysHeld;
    std::bitset<static_cast<size_t>(KeyCode::Count)> keysDown;
};

InputState& State() {
    static InputState state = [] {
        InputState s;
        s.queue.reserve(64);
        s.applying.reserve(64);
        s.path.reserve(64);
        return s;
    }();
    return state;
}

}  // namespace

bool Input::GetMouseButtonDown(int button) {
    return button == 0 && State().pointerWentDown;
}
bool Input::GetMouseButton(int button) {
    // pointerWentDown is included so that a press and release inside one frame still read as held
    // for that frame, when pointerPressed is already false again.
    return button == 0 && (State().pointerPressed || State().pointerWentDown);
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && State().pointerWentUp;
}
Vector3 Input::mousePosition() {
    return {State().pointer, 0};
}
const std::vector<Vector2>& Input::pointerPath() {
    return State().path;
}
bool Input::GetKeyDown(KeyCode key) {
    return State().keysDown.test(static_cast<size_t>(key));
}
bool Input::GetKey(KeyCode key) {
    return State().keysHeld.test(static_cast<size_t>(key));
}

void Input::Push(const InputEvent& event) {
    State().queue.push_back(event);
}

void Input::BeginFrame() {
    InputState& s = State();
    s.pointerWentDown = s.pointerWentUp = false;
    s.keysDown.reset();
    s.path.clear();
    // Swapping hands the batch over without copying. applying was emptied at the end of the last
    // call, so queue starts empty with its storage kept.
    s.applying.swap(s.queue);
    for (const InputEvent& event : s.applying) {
        const auto key = static_cast<size_t>(event.key);
        const bool pointer = event.kind == InputEvent::Kind::PointerDown ||
                             event.kind == InputEvent::Kind::PointerUp ||
                             event.kind == InputEvent::Kind::PointerMove;
        // Tested before the switch changes pointerPressed, so a release still adds its position,
        // while a move with the pointer up adds none.
        if (pointer && (s.pointerPressed || event.kind == InputEvent::Kind::PointerDown))
            s.path.push_back(event.position);
        switch (event.kind) {
            case InputEvent::Kind::PointerDown:
                s.pointer = event.position;
                if (!s.pointerPressed) s.pointerWentDown = true;
                s.pointerPressed = true;
                break;
            case InputEvent::Kind::PointerMove:
                s.pointer = event.position;
                break;
            case InputEvent::Kind::PointerUp:
                s.pointer = event.position;
                if (s.pointerPressed) s.pointerWentUp = true;
                s.pointerPressed = false;
                break;
            case InputEvent::Kind::KeyDown:
                // A repeated KeyDown for a key already held raises no new keysDown edge.
                if (!s.keysHeld.test(key)) s.keysDown.set(key);
                s.keysHeld.set(key);
                break;
            case InputEvent::Kind::KeyUp:
                s.keysHeld.reset(key);
                break;
        }
    }
    s.applying.clear();
}

void Input::Reset() {
    InputState& s = State();
    s.queue.clear();
    s.pointerPressed = s.pointerWentDown = s.pointerWentUp = false;
    s.pointer = {0, 0};
    s.path.clear();
    s.keysHeld.reset();
    s.keysDown.reset();
}

}  // namespace engine
