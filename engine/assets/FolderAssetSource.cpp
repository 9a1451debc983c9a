/*
 * Maps asset paths onto files below one root folder and reads them whole into memory under a size
 * cap. A read first checks the size the file system reports, then counts the bytes that really
 * arrive. A path that is not a regular file yields an empty optional silently, while an oversized
 * file or a failed read is logged as well.
 */
#include "engine/assets/FolderAssetSource.h"

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {

bool FolderAssetSource::Contains(std::string_view assetPath) const {
    std::error_code error;
    return std::filesystem::is_regular_file(root_ / assetPath, error);
}

std::optional<std::vector<uint8_t>> FolderAssetSource::Read(std::string_view assetPath,
                                                            uint64_t maxBytes) const {
    const std::filesystem::path file = root_ / assetPath;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const uint64_t size = std::filesystem::file_size(file, error);
    // A failed size query does not end the read: the loop below enforces the same limit on what it
    // gets.
    if (!error && size > maxBytes) {
        Log::Error(OverLimit(file.string(), size, maxBytes));
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    // The file may grow after its size was taken: never more than the limit is read.
    std::vector<uint8_t> bytes;
    std::vector<char> chunk(64 * 1024);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<size_t>(in.gcount());
        if (bytes.size() + got > maxBytes) {
            Log::Error(OverLimit(file.string(), bytes.size() + got, maxBytes));
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(got));
    }
    if (in.bad()) {
        Log::Error("Assets: cannot read " + file.string());
        return std::nullopt;
    }
    return bytes;
}

std::string FolderAssetSource::Describe(std::string_view assetPath) const {
    return (root_ / assetPath).string();
}

}  // namespace engine
