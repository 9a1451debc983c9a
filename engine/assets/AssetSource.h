// Where the game's assets come from: a folder on the desktop, a zip archive (an APK is one), or a phone's
// asset manager. Every asset is read whole, by its asset path ("scenes/Game.json").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The most bytes any asset may have: a damaged or hostile archive can claim any size.
inline constexpr uint64_t kMaxAssetBytes = uint64_t{256} << 20;
// The most bytes a text asset (a scene, a prefab, a configuration, a table, a mesh) may have: parsed, a
// JSON text takes over ten times its size. The largest shipped text, the game scene, is 136 KB.
inline constexpr uint64_t kMaxTextAssetBytes = uint64_t{4} << 20;

// The size limit of an asset by its kind: texts (.json, .txt, .obj, .csv) get kMaxTextAssetBytes.
uint64_t MaxAssetBytes(std::string_view assetPath);
// Whether an asset is a text by its extension.
bool IsTextAsset(std::string_view assetPath);

class AssetSource {
public:
    virtual ~AssetSource() = default;
    // Whether the source has the asset. `assetPath` is in the form NormalAssetPath gives.
    virtual bool Contains(std::string_view assetPath) const = 0;
    // The asset's bytes; nullopt when the source does not have it, cannot read it, or it holds more than
    // `maxBytes` (logged, naming the asset; a larger asset is never read whole).
    [[nodiscard]] virtual std::optional<std::vector<uint8_t>> Read(
        std::string_view assetPath, uint64_t maxBytes = kMaxAssetBytes) const = 0;
    // Where the asset is, for log lines and as a key that tells sources apart:
    // "/home/me/assets/scenes/Game.json", "game.zip:scenes/Game.json".
    virtual std::string Describe(std::string_view assetPath) const = 0;
};

// The path in normal form ("a/b.json": relative, '/' between non-empty names, no "." or ".." names, no
// backslash, no control character), or nullopt for a path that could leave the assets or is not a path.
// "./a//b" becomes "a/b".
[[nodiscard]] std::optional<std::string> NormalAssetPath(std::string_view path);

// The log line for an asset refused for its size.
std::string OverLimit(std::string_view where, uint64_t size, uint64_t maxBytes);

}  // namespace engine
