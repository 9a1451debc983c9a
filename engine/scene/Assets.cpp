/*
 * Finds asset files under a root folder and then a list of further folders, and reads them as
 * text. Every lookup goes through Resolve, which turns an asset path into a full path before a
 * file is opened. The root, the further folders and the cache are shared by the whole program, and
 * changing either kind of folder empties the cache.
 */
#include "engine/scene/Assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Being local to the function, the path is built on first use, so code running during static
// initialisation can already ask for it.
std::filesystem::path& RootSlot() {
    static std::filesystem::path root = CHAINSHOT_ASSET_DIR;
    return root;
}

std::vector<std::filesystem::path>& SearchRoots() {
    static std::vector<std::filesystem::path> roots = [] {
        std::vector<std::filesystem::path> initial;
#ifdef CHAINSHOT_EXTRA_ASSET_DIR
        initial.emplace_back(CHAINSHOT_EXTRA_ASSET_DIR);
#endif
        return initial;
    }();
    return roots;
}
}  // namespace

const std::filesystem::path& Assets::Root() {
    return RootSlot();
}

void Assets::SetRoot(std::filesystem::path root) {
    RootSlot() = std::move(root);
    // Cache keys hold the asset path, not the full one, so an entry from the old root would still
    // be found under the same key.
    ClearCache();
}

void Assets::AddSearchRoot(std::filesystem::path root) {
    auto& roots = SearchRoots();
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(std::move(root));
    ClearCache();
}

std::optional<std::filesystem::path> Assets::Resolve(std::string_view assetPath) {
    const std::filesystem::path relative = std::filesystem::path(assetPath).lexically_normal();
    // Normalising first folds inner steps: "a/../b" becomes "b" and passes, while "a/../../b"
    // becomes "../b" and is refused. The empty test must stay in front, because begin() of an
    // empty path cannot be dereferenced.
    if (assetPath.empty() || relative.is_absolute() || *relative.begin() == "..") {
        Log::Error("Assets: refused path \"" + std::string(assetPath) + "\" outside the asset folder");
        return std::nullopt;
    }
    std::filesystem::path inRoot = Root() / relative;
    std::error_code error;
    // The overload with an error code reports a failed lookup as false instead of throwing.
    if (std::filesystem::exists(inRoot, error)) return inRoot;
    for (const auto& root : SearchRoots()) {
        std::filesystem::path candidate = root / relative;
        if (std::filesystem::exists(candidate, error)) return candidate;
    }
    // No folder has the file, so the caller gets the path under the root, and its failed open can
    // log that name.
    return inRoot;
}

std::optional<std::string> Assets::ReadText(std::string_view assetPath) {
    auto full = Resolve(assetPath);
    if (!full) return std::nullopt;
    std::ifstream in(*full, std::ios::binary);
    if (!in) {
        Log::Error("Assets: cannot read " + full->string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The type is part of the key, so one path loaded as two types gives two entries. Load casts the
// untyped pointer back to the type in the key.
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Assets::Cache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    return cache;
}

std::shared_ptr<TextAsset> AssetLoader<TextAsset>::Load(const std::filesystem::path& file, std::string_view) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Assets: cannot read text " + file.string());
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto asset = std::make_shared<TextAsset>();
    // For "texts/ads.json" the name is "ads".
    asset->name = file.stem().string();
    asset->text = text.str();
    return asset;
}

}  // namespace engine
