/*
 * Converts between level numbers counted from 1 and build indices, and keeps the stored level
 * within the levels that exist. Lookups in both directions rebuild the same filtered list from the
 * current world's build list, so a level's number is its position in that list plus one. Reading
 * the stored level clamps it into range, while storing refuses a number the lookup can't resolve.
 */
#include "game/flow/LevelScenes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/settings/StoredSettings.h"

namespace {
// Build indices of the level scenes, in build order.
std::vector<int> LevelIndices() {
    std::vector<int> indices;
    engine::World* world = engine::World::Current();
    // With no world the list stays empty, so the count is 0 and both lookups return nothing.
    if (!world) return indices;
    const std::vector<std::string>& list = world->scenes().buildList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].starts_with(LevelScenes::NAME_PREFIX)) indices.push_back(static_cast<int>(i));
    }
    return indices;
}
}  // namespace

int LevelScenes::Count() {
    return static_cast<int>(LevelIndices().size());
}

std::optional<int> LevelScenes::BuildIndexOf(int level) {
    const std::vector<int> indices = LevelIndices();
    if (level < 1 || level > static_cast<int>(indices.size())) return std::nullopt;
    // With level scenes at build indices 2, 3 and 5, level 3 is element 2 and gives 5.
    return indices[static_cast<size_t>(level - 1)];
}

std::optional<int> LevelScenes::LevelAt(int buildIndex) {
    const std::vector<int> indices = LevelIndices();
    const auto found = std::find(indices.begin(), indices.end(), buildIndex);
    if (found == indices.end()) return std::nullopt;
    return static_cast<int>(found - indices.begin()) + 1;
}

int LevelScenes::StoredLevel() {
    const engine::StoredSettings* settings = engine::StoredSettings::Current();
    const int stored = settings ? settings->GetInt(KEY, 1) : 1;
    // The inner max keeps the upper bound at 1 when there are no level scenes, because std::clamp
    // needs its low bound not above its high one. With 5 levels, a stored 7 reads as 5.
    return std::clamp(stored, 1, std::max(Count(), 1));
}

bool LevelScenes::StoreLevel(int level) {
    if (!BuildIndexOf(level)) {
        engine::Log::Error("LevelScenes: there is no level scene " + std::to_string(level) + " to store");
        return false;
    }
    engine::StoredSettings* settings = engine::StoredSettings::Current();
    if (!settings) {
        engine::Log::Error("LevelScenes: no stored settings open; level " + std::to_string(level) +
                           " not stored");
        return false;
    }
    settings->SetInt(KEY, level);
    settings->Flush();
    return true;
}
