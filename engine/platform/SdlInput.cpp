/*
 * Mouse and finger positions are first brought to one measure, drawable pixels from the bottom
 * left, and then moved into the game's screen, where presses on the bars are dropped. Keys go
 * through a separate table. Which finger is the pointer, and whether its press began on a bar, is
 * remembered between events, so they must be passed in the order SDL gave them, releases included.
 */
#include "engine/platform/SdlInput.h"

namespace engine {
namespace {
// SDL counts the mouse in window units from the top left, so y is flipped in those units before
// both are scaled to pixels. With a 450x800 window on a 900x1600 drawable, (100, 200) becomes
// (200, 1200). A window size of zero gives a scale of 1 instead of a division by zero.
Vector2 FromWindow(float x, float y, Vector2 windowSize, Vector2 drawableSize) {
    const float sx = windowSize.x > 0 ? drawableSize.x / windowSize.x : 1;
    const float sy = windowSize.y > 0 ? drawableSize.y / windowSize.y : 1;
    return {x * sx, (windowSize.y - y) * sy};
}

// Finger positions are fractions of the window from its top left, so (0.5, 0.25) on a 900x1600
// drawable is (450, 1200).
Vector2 FromFinger(float x, float y, Vector2 drawableSize) {
    return {x * drawableSize.x, (1 - y) * drawableSize.y};
}
}  // namespace

std::optional<InputEvent> SdlInput::Translate(const SDL_Event& event, Vector2 windowSize,
                                              Vector2 drawableSize) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches also arrive as mouse events; the finger events speak for them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            const auto kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown
                                                                : InputEvent::Kind::PointerUp;
            return Pointer(kind, FromWindow(static_cast<float>(event.button.x),
                                            static_cast<float>(event.button.y), windowSize, drawableSize));
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return Pointer(InputEvent::Kind::PointerMove,
                           FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y),
                                      windowSize, drawableSize));
        case SDL_FINGERDOWN:
            if (finger_) return std::nullopt;  // a second finger is not the pointer
            finger_ = event.tfinger.fingerId;
            return Pointer(InputEvent::Kind::PointerDown,
                           FromFinger(event.tfinger.x, event.tfinger.y, drawableSize));
        case SDL_FINGERMOTION:
            if (!finger_ || *finger_ != event.tfinger.fingerId) return std::nullopt;
            return Pointer(InputEvent::Kind::PointerMove,
                           FromFinger(event.tfinger.x, event.tfinger.y, drawableSize));
        case SDL_FINGERUP:
            if (!finger_ || *finger_ != event.tfinger.fingerId) return std::nullopt;
            // The next finger to go down becomes the pointer; one already resting on the glass
            // does not take over, because only a finger-down event sets it.
            finger_.reset();
            return Pointer(InputEvent::Kind::PointerUp,
                           FromFinger(event.tfinger.x, event.tfinger.y, drawableSize));
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key gives one KeyDown, without SDL's repeats.
            if (event.key.repeat) return std::nullopt;
            const KeyCode key = KeyFromSdl(event.key.keysym.sym);
            if (key == KeyCode::None) return std::nullopt;
            InputEvent out{event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp};
            out.key = key;
            return out;
        }
        default:
            return std::nullopt;
    }
}

// With the game's screen at x 350 and 900 wide, a press at drawable x 340 lands at -10 and is held
// back. A press inside that is dragged onto a bar is still reported, with positions outside the
// screen.
std::optional<InputEvent> SdlInput::Pointer(InputEvent::Kind kind, Vector2 drawable) {
    const Vector2 origin = screen_ ? screen_->origin : Vector2(0.0f);
    const Vector2 position = drawable - origin;
    if (kind == InputEvent::Kind::PointerDown && screen_) {
        const Vector2 size = screen_->size;
        pressOnBar_ = position.x < 0 || position.y < 0 || position.x >= size.x || position.y >= size.y;
    }
    if (pressOnBar_) {
        // The release ends the hold but is dropped too, so the game gets no PointerUp for a press
        // it never saw.
        if (kind == InputEvent::Kind::PointerUp) pressOnBar_ = false;
        return std::nullopt;
    }
    return InputEvent{kind, position};
}

KeyCode SdlInput::KeyFromSdl(SDL_Keycode key) {
    // SDL's letter codes are lowercase ASCII, so c becomes A + 2. This needs KeyCode to keep A to
    // Z in order without gaps; the digits and function keys below rely on the same.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // Android's back button
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        default:
            return KeyCode::None;
    }
}

}  // namespace engine
