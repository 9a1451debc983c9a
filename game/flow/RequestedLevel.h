// The level the launcher was asked to open (a maker's `--level N`): the game scene builds it in place of the
// stored "current_level", and starts play at once, until it is won or skipped or the player picks another
// level from the list. Nothing of it is stored: the player's progress changes only through a win or a skip.
#pragma once

#include <optional>

class RequestedLevel {
public:
    // Level number from 0, as "current_level" counts; nothing to go back to the stored progress.
    static void Set(std::optional<int> level);
    static std::optional<int> Get();
    static void Clear() { Set(std::nullopt); }
};
