// Keys the game and its developer aids test for.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

enum class KeyCode {
    None,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// "Space", "A", "Alpha1", "F12"...; nullopt for an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace engine
