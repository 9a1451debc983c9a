// The game's asset folder: where scenes, prefabs, sounds and texts are read from, and a cache of loaded
// assets.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/reflect/FieldTraits.h"

namespace engine {

class Assets {
public:
    static const std::filesystem::path& Root();
    static void SetRoot(std::filesystem::path root);
    // A further folder looked in, after the root, for files the root does not have (fonts copied in at
    // build time). The build's CHAINSHOT_EXTRA_ASSET_DIR is one from the start.
    static void AddSearchRoot(std::filesystem::path root);
    // The full path of an asset path like "scenes/Game.json": in the first folder that has the file, else
    // under the root; nullopt (and logged) for a path that would leave the asset folder.
    static std::optional<std::filesystem::path> Resolve(std::string_view assetPath);
    // Whole file as text; nullopt (and logged) when missing or unreadable.
    static std::optional<std::string> ReadText(std::string_view assetPath);

    // Loads (once) an asset of a type with an AssetLoader; nullptr when it cannot be loaded.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view assetPath) {
        auto key = std::make_pair(std::type_index(typeid(T)), std::string(assetPath));
        auto& cache = Cache();
        if (auto it = cache.find(key); it != cache.end()) return std::static_pointer_cast<T>(it->second);
        auto full = Resolve(assetPath);
        if (!full) return nullptr;
        std::shared_ptr<T> asset = AssetLoader<T>::Load(*full, assetPath);
        if (asset) cache[key] = asset;
        return asset;
    }
    static void ClearCache() { Cache().clear(); }

private:
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Cache();
};

// A text file shipped with the game (configurations, tables).
struct TextAsset {
    std::string name;  // file name without folder and extension
    std::string text;
};

template <>
struct AssetLoader<TextAsset> {
    static std::shared_ptr<TextAsset> Load(const std::filesystem::path& file, std::string_view assetPath);
};

// Asset fields in scene files: {"asset": "texts/ads.json"} or null.
template <class T>
struct FieldTraits<std::shared_ptr<T>, std::void_t<decltype(&AssetLoader<T>::Load)>>
    : PlainCopy<std::shared_ptr<T>> {
    static std::optional<std::string> Read(std::shared_ptr<T>& v, const nlohmann::json& j, ReadContext&) {
        if (j.is_null()) {
            v = nullptr;
            return std::nullopt;
        }
        if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
            return detail::Mismatch("{\"asset\": path}", j);
        }
        const std::string path = j["asset"].get<std::string>();
        v = Assets::Load<T>(path);
        if (!v) return "cannot load asset \"" + path + "\"";
        return std::nullopt;
    }
};

}  // namespace engine
