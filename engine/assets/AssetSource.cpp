/*
 * Holds the rules on asset paths that the sources share: which are texts, how large each kind may
 * be, and what a path looks like in normal form.
 */
#include "engine/assets/AssetSource.h"

namespace engine {

bool IsTextAsset(std::string_view assetPath) {
    const size_t dot = assetPath.rfind('.');
    // The dot has to be in the last name: "pack.json/data" has a slash after its dot and is no
    // text.
    if (dot == std::string_view::npos || assetPath.find('/', dot) != std::string_view::npos) return false;
    const std::string_view extension = assetPath.substr(dot);
    // The comparison is case-sensitive, so "A.JSON" gets the larger limit of other assets.
    for (const std::string_view text : {".json", ".txt", ".obj", ".mtl", ".csv"})
        if (extension == text) return true;
    return false;
}

uint64_t MaxAssetBytes(std::string_view assetPath) {
    return IsTextAsset(assetPath) ? kMaxTextAssetBytes : kMaxAssetBytes;
}

std::string OverLimit(std::string_view where, uint64_t size, uint64_t maxBytes) {
    return "Assets: " + std::string(where) + " is " + std::to_string(size) + " bytes, more than the " +
           std::to_string(maxBytes) + " such an asset may have; it is not read";
}

std::optional<std::string> NormalAssetPath(std::string_view path) {
    if (path.empty() || path.front() == '/') return std::nullopt;
    std::string normal;
    size_t start = 0;
    // At the last name `end` is path.size(), so `start` becomes one more and the loop ends. A
    // trailing slash gives one empty last name, which is skipped.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".") continue;
        // Refused even where the path would stay inside, as in "a/../b"; nothing is ever resolved
        // upwards.
        if (name == "..") return std::nullopt;
        for (char c : name) {
            // A backslash is a folder separator to Windows tools; a colon starts a drive ("C:").
            if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return std::nullopt;
        }
        if (!normal.empty()) normal += '/';
        normal += name;
    }
    // Paths such as "." or "./" have no name left and point at no asset.
    if (normal.empty()) return std::nullopt;
    return normal;
}

}  // namespace engine
