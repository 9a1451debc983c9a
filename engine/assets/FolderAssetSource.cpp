/*
 * Reads assets by joining the asset path to one root folder; it counts on paths in normal form,
 * because joining an absolute path would replace the root.
 */
#include "engine/assets/FolderAssetSource.h"

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {

bool FolderAssetSource::Contains(std::string_view assetPath) const {
    std::error_code error;
    // With an error_code a failed lookup gives false instead of throwing; a folder gives false
    // too.
    return std::filesystem::is_regular_file(root_ / assetPath, error);
}

std::optional<std::vector<uint8_t>> FolderAssetSource::Read(std::string_view assetPath) const {
    const std::filesystem::path file = root_ / assetPath;
    std::error_code error;
    // A missing file is not logged here, so the caller decides whether that is an error.
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        Log::Error("Assets: cannot read " + file.string());
        return std::nullopt;
    }
    return bytes;
}

std::string FolderAssetSource::Describe(std::string_view assetPath) const {
    return (root_ / assetPath).string();
}

}  // namespace engine
