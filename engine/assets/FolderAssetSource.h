// Assets in a folder of the file system: the desktop's assets/ folder.
#pragma once

#include <filesystem>

#include "engine/assets/AssetSource.h"

namespace engine {

class FolderAssetSource final : public AssetSource {
public:
    explicit FolderAssetSource(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }
    bool Contains(std::string_view assetPath) const override;
    [[nodiscard]] std::optional<std::vector<uint8_t>> Read(std::string_view assetPath,
                                                           uint64_t maxBytes = kMaxAssetBytes) const override;
    std::string Describe(std::string_view assetPath) const override;

private:
    std::filesystem::path root_;
};

}  // namespace engine
