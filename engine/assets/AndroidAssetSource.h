// Assets in the APK, read through Android's asset manager (the app's assets/ folder as packed by Gradle).
#pragma once

#if defined(__ANDROID__)
#include <android/asset_manager.h>

#include "engine/assets/AssetSource.h"

namespace engine {

class AndroidAssetSource final : public AssetSource {
public:
    // The manager stays owned by the Java side, which keeps its AssetManager alive while the game runs.
    explicit AndroidAssetSource(AAssetManager* manager) : manager_(manager) {}

    bool Contains(std::string_view assetPath) const override;
    [[nodiscard]] std::optional<std::vector<uint8_t>> Read(std::string_view assetPath,
                                                           uint64_t maxBytes = kMaxAssetBytes) const override;
    std::string Describe(std::string_view assetPath) const override;

private:
    AAssetManager* manager_;
};

}  // namespace engine
#endif
