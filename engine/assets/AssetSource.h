// Where the game's assets come from: a folder on the desktop, a zip archive (an APK is one), or a phone's
// asset manager. Every asset is read whole, by its asset path ("scenes/Game.json").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetSource {
public:
    virtual ~AssetSource() = default;
    // Whether the source has the asset. `assetPath` is in the form NormalAssetPath gives.
    virtual bool Contains(std::string_view assetPath) const = 0;
    // The asset's bytes; nullopt when the source does not have it or cannot read it (logged).
    virtual std::optional<std::vector<uint8_t>> Read(std::string_view assetPath) const = 0;
    // Where the asset is, for log lines and as a key that tells sources apart:
    // "/home/me/assets/scenes/Game.json", "game.zip:scenes/Game.json".
    virtual std::string Describe(std::string_view assetPath) const = 0;
};

// The path in normal form ("a/b.json": relative, '/' between non-empty names, no "." or ".." names, no
// backslash, no control character), or nullopt for a path that could leave the assets or is not a path.
// "./a//b" becomes "a/b".
std::optional<std::string> NormalAssetPath(std::string_view path);

}  // namespace engine
