/*
 * Finds a key by its exact, case-sensitive name, using the table position as the enum value.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {
namespace {
// The order must match the enum: "Alpha1" is entry 33, as is KeyCode::Alpha1. A new key needs its
// name at the same place.
constexpr std::array<std::string_view, static_cast<size_t>(KeyCode::Count)> kNames = {
    "None",      "Space",  "Return", "Escape", "Backspace", "Tab",    "A",         "B",          "C",
    "D",         "E",      "F",      "G",      "H",         "I",      "J",         "K",          "L",
    "M",         "N",      "O",      "P",      "Q",         "R",      "S",         "T",          "U",
    "V",         "W",      "X",      "Y",      "Z",         "Alpha0", "Alpha1",    "Alpha2",     "Alpha3",
    "Alpha4",    "Alpha5", "Alpha6", "Alpha7", "Alpha8",    "Alpha9", "LeftArrow", "RightArrow", "UpArrow",
    "DownArrow", "F1",     "F2",     "F3",     "F4",        "F5",     "F6",        "F7",         "F8",
    "F9",        "F10",    "F11",    "F12"};
}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    // Starts at 1, so the text "None" is an unknown name, not a key.
    for (size_t i = 1; i < kNames.size(); ++i) {
        if (kNames[i] == name) return static_cast<KeyCode>(i);
    }
    return std::nullopt;
}

}  // namespace engine
