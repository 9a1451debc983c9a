// The levels of the scene-per-level flow: the build list's scenes named "LevelScene…", counted from 1 in
// build order, and the player's progress through them under a stored key of its own (the main game keeps
// "level" and "current_level" to itself).
#pragma once

#include <optional>
#include <string_view>

class LevelScenes {
public:
    // The level to play next, counted from 1.
    static constexpr std::string_view KEY = "kit_level";
    // What a level scene's name begins with.
    static constexpr std::string_view NAME_PREFIX = "LevelScene";

    // How many level scenes the build list holds.
    static int Count();
    // The build index of a level (from 1); nothing for a number that names no level scene.
    static std::optional<int> BuildIndexOf(int level);
    // The level number of the scene at a build index; nothing when that scene is not a level scene.
    static std::optional<int> LevelAt(int buildIndex);

    // The stored level brought into 1..Count(): nothing stored, a damaged value or one below 1 reads as
    // the first level, one past the last as the last.
    static int StoredLevel();
    // Stores a level and writes it to disk; refused (logged) for a number that names no level scene.
    [[nodiscard]] static bool StoreLevel(int level);
};
