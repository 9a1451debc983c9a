// Assets in a zip archive (`chainshot --assets game.zip`; an APK is a zip with the assets under "assets/").
// Entry names are checked when the archive opens: an absolute name or one with ".." is never served.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/assets/AssetSource.h"

struct zip;

namespace engine {

class ArchiveAssetSource final : public AssetSource {
public:
    // Entries larger than this are refused when read (a damaged or hostile archive can claim any size).
    static constexpr uint64_t kMaxEntryBytes = kMaxAssetBytes;

    // Opens the archive; nullptr with the reason in `error` when it is missing or not a zip. `prefix` is
    // the folder of the archive the assets are in ("assets/" in an APK), empty for the archive's top.
    [[nodiscard]] static std::unique_ptr<ArchiveAssetSource> Open(const std::filesystem::path& file,
                                                                  std::string& error,
                                                                  std::string_view prefix = {});
    ~ArchiveAssetSource() override;
    ArchiveAssetSource(const ArchiveAssetSource&) = delete;
    ArchiveAssetSource& operator=(const ArchiveAssetSource&) = delete;

    bool Contains(std::string_view assetPath) const override;
    [[nodiscard]] std::optional<std::vector<uint8_t>> Read(std::string_view assetPath,
                                                           uint64_t maxBytes = kMaxAssetBytes) const override;
    std::string Describe(std::string_view assetPath) const override;
    // Entries served, and entries refused for their names.
    size_t entryCount() const { return entries_.size(); }
    size_t refusedCount() const { return refused_; }

private:
    ArchiveAssetSource(zip* archive, std::string label) : archive_(archive), label_(std::move(label)) {}

    zip* archive_;
    std::string label_;                                  // the archive's file, for log lines
    std::unordered_map<std::string, uint64_t> entries_;  // asset path -> entry index
    size_t refused_ = 0;
};

}  // namespace engine
