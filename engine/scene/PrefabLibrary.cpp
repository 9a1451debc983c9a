/*
 * Reads object templates from JSON on first request and hands out the same cached root from then
 * on. Both lookups and reloads go through one loading path, which adds an entry only after the
 * whole template has been read, so a failed read caches nothing and the next request tries again.
 */
#include "engine/scene/PrefabLibrary.h"

#include <optional>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/json/JsonCheck.h"
#include "engine/scene/SceneReader.h"

namespace engine {

PrefabLibrary::PrefabLibrary(World& world) : world_(world) {}
PrefabLibrary::~PrefabLibrary() = default;

GameObject* PrefabLibrary::Get(std::string_view name, std::string& error) {
    if (auto it = entries_.find(name); it != entries_.end()) return it->second.root;
    const std::string key(name);
    // While "A" is being read its key stays in loading_, so a request for "A" made during that
    // read, directly or by way of "B", fails here instead of recursing without end.
    if (loading_.count(key)) {
        error = "prefab \"" + key + "\" contains itself";
        return nullptr;
    }
    const std::string assetPath = "prefabs/" + key + ".json";
    auto text = Assets::ReadText(assetPath);
    if (!text) {
        error = "cannot read " + assetPath;
        return nullptr;
    }
    std::string parseError;
    const std::optional<nlohmann::json> document = ParseJson(*text, parseError);
    if (!document) {
        error = assetPath + " is not valid JSON (" + parseError + ")";
        return nullptr;
    }
    loading_.insert(key);
    SceneReader reader(world_, assetPath, true);
    const bool ok = reader.ReadPrefab(*document);
    loading_.erase(key);
    if (!ok) {
        error = reader.error();
        return nullptr;
    }
    Entry entry;
    entry.root = reader.roots().front();
    entry.objects = reader.TakeObjects();
    GameObject* root = entry.root;
    entries_.emplace(key, std::move(entry));
    return root;
}

// The old entry is moved out first so that Get misses the cache and reads the file. On failure the
// same objects go back, and pointers to the old root stay valid; on success they are destroyed on
// return.
bool PrefabLibrary::Reload(std::string_view name, std::string& error) {
    std::optional<Entry> previous;
    if (auto it = entries_.find(name); it != entries_.end()) {
        previous = std::move(it->second);
        entries_.erase(it);
    }
    if (Get(name, error)) return true;
    if (previous) entries_.emplace(std::string(name), std::move(*previous));
    return false;
}

GameObject* PrefabLibrary::Get(std::string_view name) {
    std::string error;
    GameObject* root = Get(name, error);
    if (!root) Log::Error("Prefab: " + error);
    return root;
}

}  // namespace engine
