/*
 * Keeps the one process-wide asset state: the main source, the folders searched after it, and the
 * cache of loaded assets. A read normalises the path, picks the first source that contains it and
 * applies the size limit of its kind. The built-in folders are kept apart from the current state,
 * so that Reset can build that state anew from them. Changing the source or resetting also empties
 * the cache, so that later loads read from the new place.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <vector>

#include "engine/assets/FolderAssetSource.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// What the program set at its start; it outlives every Reset.
struct BuiltInFolders {
    std::filesystem::path root;
    std::vector<std::filesystem::path> more;
};

BuiltInFolders& BuiltIn() {
    static BuiltInFolders folders;
    return folders;
}

// The member initialisers read BuiltIn(), so a default-constructed AssetState is the start state.
// With no built-in root the source is null and only the search folders can serve assets.
struct AssetState {
    std::filesystem::path root = BuiltIn().root;
    std::unique_ptr<AssetSource> source =
        BuiltIn().root.empty() ? nullptr : std::make_unique<FolderAssetSource>(BuiltIn().root);
    std::vector<std::unique_ptr<FolderAssetSource>> searchRoots = [] {
        std::vector<std::unique_ptr<FolderAssetSource>> initial;
        for (const auto& folder : BuiltIn().more)
            initial.push_back(std::make_unique<FolderAssetSource>(folder));
        return initial;
    }();
};

// Built on first use, from whatever the built-in folders are at that moment.
AssetState& State() {
    static AssetState state;
    return state;
}

// The source that has the asset, or nullptr.
const AssetSource* SourceOf(const std::string& normal) {
    AssetState& state = State();
    // The main source wins over the search folders, which are tried in the order given. The
    // returned pointer is borrowed and dies when that source is replaced.
    if (state.source && state.source->Contains(normal)) return state.source.get();
    for (const auto& root : state.searchRoots)
        if (root->Contains(normal)) return root.get();
    return nullptr;
}

// Normalises a path for reading and logs a refusal, which Exists and Describe leave silent.
std::optional<std::string> Checked(std::string_view assetPath) {
    auto normal = NormalAssetPath(assetPath);
    if (!normal)
        Log::Error("Assets: refused path \"" + std::string(assetPath) + "\" outside the asset folder");
    return normal;
}

}  // namespace

const std::filesystem::path& Assets::Root() {
    return State().root;
}

void Assets::SetRoot(std::filesystem::path root) {
    // The source takes a copy of `root`; only the next line may move from it.
    State().source = std::make_unique<FolderAssetSource>(root);
    State().root = std::move(root);
    ClearCache();
}

void Assets::SetBuiltInFolders(std::filesystem::path root, std::vector<std::filesystem::path> more) {
    // The folders have to be stored before Reset, which builds the new state from them.
    BuiltIn() = BuiltInFolders{std::move(root), std::move(more)};
    Reset();
}

void Assets::SetSource(std::unique_ptr<AssetSource> source) {
    State().source = std::move(source);
    // Only the main source changes here; the search folders stay and still supply what the new
    // source lacks.
    State().root.clear();
    ClearCache();
}

void Assets::Reset() {
    State() = AssetState{};
    // Drops the cache's own references; an asset still held elsewhere lives on, but the next Load
    // reads it again.
    ClearCache();
}

bool Assets::Exists(std::string_view assetPath) {
    auto normal = NormalAssetPath(assetPath);
    return normal && SourceOf(*normal);
}

std::optional<std::vector<uint8_t>> Assets::ReadBytes(std::string_view assetPath) {
    auto normal = Checked(assetPath);
    if (!normal) return std::nullopt;
    const AssetSource* source = SourceOf(*normal);
    if (!source) {
        Log::Error("Assets: no asset \"" + *normal + "\"");
        return std::nullopt;
    }
    return source->Read(*normal, MaxAssetBytes(*normal));  // logs what failed
}

std::optional<std::string> Assets::ReadText(std::string_view assetPath) {
    auto bytes = ReadBytes(assetPath);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string Assets::Describe(std::string_view assetPath) {
    auto normal = NormalAssetPath(assetPath);
    if (!normal) return std::string(assetPath);
    const AssetSource* source = SourceOf(*normal);
    return source ? source->Describe(*normal) : *normal;
}

// The type in the key makes the cast from void in Load valid and lets one path be cached as
// several types. Load uses the path as the caller wrote it, so "./a.json" and "a.json" are
// separate entries.
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Assets::Cache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    return cache;
}

std::shared_ptr<TextAsset> AssetLoader<TextAsset>::Load(const std::vector<uint8_t>& bytes,
                                                        std::string_view assetPath) {
    auto asset = std::make_shared<TextAsset>();
    // "tables/levels.csv" gives the name "levels".
    asset->name = std::filesystem::path(assetPath).stem().string();
    asset->text.assign(bytes.begin(), bytes.end());
    return asset;
}

}  // namespace engine
