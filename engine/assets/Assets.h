// The game's assets: where scenes, prefabs, pictures, sounds, fonts and texts are read from (one asset
// source, a folder or an archive), and a cache of loaded assets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class AssetSource;

// Loads an asset of type T from its bytes; specialise for each asset type with
// `static std::shared_ptr<T> Load(const std::vector<uint8_t>& bytes, std::string_view assetPath);`.
template <class T>
struct AssetLoader;

class Assets {
public:
    // The folder assets are read from (the built-in folder until told otherwise); empty while an archive
    // is the source.
    static const std::filesystem::path& Root();
    // The built-in folders, which a program sets once at its start and Reset() goes back to: the asset
    // folder and folders searched after it for what it lacks (the fonts a build copies beside it). No
    // folder until set, so a program carries no path of the tree it was built in.
    static void SetBuiltInFolders(std::filesystem::path root, std::vector<std::filesystem::path> more = {});
    // Reads assets from a folder from now on.
    static void SetRoot(std::filesystem::path root);
    // Reads assets from another source from now on (an archive, a phone's asset manager).
    static void SetSource(std::unique_ptr<AssetSource> source);

    // Whether an asset path like "scenes/Game.json" names an asset; false for a path that would leave the
    // assets.
    static bool Exists(std::string_view assetPath);
    // The whole asset; nullopt (and logged) when missing, unreadable, outside the assets, or over the size
    // limit of its kind (MaxAssetBytes: a text is refused before it is read and parsed).
    [[nodiscard]] static std::optional<std::vector<uint8_t>> ReadBytes(std::string_view assetPath);
    [[nodiscard]] static std::optional<std::string> ReadText(std::string_view assetPath);
    // Where the asset is read from ("/path/assets/a.json", "game.zip:a.json"), for log lines and keys;
    // the asset path itself when no source has it.
    static std::string Describe(std::string_view assetPath);

    // Loads (once) an asset of a type with an AssetLoader; nullptr when it cannot be loaded.
    template <class T>
    [[nodiscard]] static std::shared_ptr<T> Load(std::string_view assetPath) {
        auto key = std::make_pair(std::type_index(typeid(T)), std::string(assetPath));
        auto& cache = Cache();
        if (auto it = cache.find(key); it != cache.end()) return std::static_pointer_cast<T>(it->second);
        auto bytes = ReadBytes(assetPath);
        if (!bytes) return nullptr;
        std::shared_ptr<T> asset = AssetLoader<T>::Load(*bytes, assetPath);
        if (asset) cache[key] = asset;
        return asset;
    }
    static void ClearCache() { Cache().clear(); }
    // Back to the built-in asset folders with an empty cache, as at start.
    static void Reset();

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
    [[nodiscard]] static std::shared_ptr<TextAsset> Load(const std::vector<uint8_t>& bytes,
                                                         std::string_view assetPath);
};

}  // namespace engine
