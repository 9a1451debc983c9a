// The player's progress in the stored settings: its three keys, and reads and writes that go quietly to
// defaults when no store is open.
#pragma once

#include <string_view>

class Progress {
public:
    // Highest level unlocked so far in the main game (the scene-per-level flow keeps its own, LevelScenes).
    static constexpr std::string_view LEVEL = "level";
    // Level the next load of the game scene builds.
    static constexpr std::string_view CURRENT_LEVEL = "current_level";
    // 0: the next load of the game scene shows the home screen; 1: it starts the level at once.
    static constexpr std::string_view FIRST_ENTRY = "FIRST_ENTRY";

    static int Get(std::string_view key, int defaultValue = 0);
    // A level number ("level", "current_level"): a whole number from 0 up. A negative, fractional,
    // non-finite or text value is damaged and reads (logged) as 0, no progress.
    static int GetLevel(std::string_view key);
    static void Set(std::string_view key, int value);
    static void Flush();
};
