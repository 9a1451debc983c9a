/*
 * Switches the running scene, either at once or through a single pending name that ProcessPending
 * picks up. Loads from assets and from plain files meet in LoadText, which parses and checks the
 * whole document before it unloads anything, so a bad scene leaves the current one in place. Build
 * indices come from a list read on first use and kept until another list is chosen.
 */
#include "engine/scene/SceneManager.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/json/JsonCheck.h"
#include "engine/scene/SceneReader.h"
#include "engine/scene/World.h"

namespace engine {

SceneManager::SceneManager(World& world) : world_(world) {}

// The static calls go to the current world's manager and dereference it untested, so a world must
// exist. The load itself waits for ProcessPending.
void SceneManager::LoadScene(std::string_view name) {
    World::Current()->scenes().Request(name);
}
void SceneManager::LoadScene(int buildIndex) {
    World::Current()->scenes().Request(buildIndex);
}
std::string SceneManager::ActiveSceneName() {
    return World::Current()->scenes().activeName();
}
int SceneManager::ActiveSceneIndex() {
    return World::Current()->scenes().activeIndex();
}
int SceneManager::SceneCountInBuildSettings() {
    return static_cast<int>(World::Current()->scenes().buildList().size());
}

const std::vector<std::string>& SceneManager::buildList() {
    if (buildList_) return *buildList_;
    // The empty list is stored before reading, so a missing or malformed file counts as an empty
    // list and is not read again until UseBuildList resets it.
    buildList_.emplace();
    auto text = Assets::ReadText(buildListPath_);
    if (!text) return *buildList_;
    std::string error;
    const std::optional<nlohmann::json> document = ParseJson(*text, error);
    if (!document) {
        Log::Error("SceneManager: " + buildListPath_ + ": " + error);
        return *buildList_;
    }
    if (!document->is_object() || !document->contains("scenes") || !(*document)["scenes"].is_array()) {
        Log::Error("SceneManager: " + buildListPath_ + " must be {\"scenes\": [names]}");
        return *buildList_;
    }
    for (const auto& name : (*document)["scenes"]) {
        // Entries that are not strings take up no index: ["A", 5, "B"] gives "B" index 1, not 2.
        if (name.is_string()) buildList_->push_back(name.get<std::string>());
    }
    return *buildList_;
}

void SceneManager::UseBuildList(std::string_view name) {
    buildListPath_ = "scenes/" + std::string(name) + ".json";
    buildList_.reset();
}

// Gives the first match when a name is listed twice, and -1 when it is not listed.
int SceneManager::IndexOf(std::string_view name) {
    const auto& list = buildList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == name) return static_cast<int>(i);
    }
    return -1;
}

void SceneManager::Request(std::string_view name) {
    // Just one request is kept: a later one replaces it. The name is not checked until the load.
    pending_ = std::string(name);
}

void SceneManager::Request(int buildIndex) {
    const auto& list = buildList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        Log::Error("SceneManager: no scene at build index " + std::to_string(buildIndex));
        // A bad index leaves an earlier pending request standing.
        return;
    }
    pending_ = list[static_cast<size_t>(buildIndex)];
}

void SceneManager::ProcessPending() {
    if (!pending_) return;
    const std::string name = std::move(*pending_);
    // Moving the string out leaves the optional engaged, so it must be reset. Doing so before the
    // load keeps a request made during the load for the next call.
    pending_.reset();
    // A scene that cannot load has said why (LoadNow logs it); the current scene stays.
    if (!LoadNow(name)) return;
}

bool SceneManager::LoadNow(std::string_view name) {
    const std::string assetPath = "scenes/" + std::string(name) + ".json";
    // A scene that is there but cannot be read (too large, damaged) is not called missing: the line
    // before says what is wrong with it.
    const bool exists = Assets::Exists(assetPath);
    auto text = Assets::ReadText(assetPath);
    if (!text) {
        Log::Error(exists ? "SceneManager: cannot load the scene \"" + std::string(name) +
                                "\"; it stays as it was"
                          : "SceneManager: no scene \"" + std::string(name) + "\"");
        return false;
    }
    return LoadText(*text, assetPath, name);
}

// The name does not affect which file is read; it becomes the active name and is looked up in the
// build list, giving index -1 when not listed.
bool SceneManager::LoadFileNow(const std::filesystem::path& file, std::string_view name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("SceneManager: cannot read " + file.string());
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadText(text.str(), file.string(), name);
}

bool SceneManager::LoadText(const std::string& text, const std::string& label, std::string_view name) {
    std::string error;
    const std::optional<nlohmann::json> document = ParseJson(text, error);
    if (!document) {
        Log::Error("SceneManager: " + label + " is not valid JSON (" + error + "); the current scene stays");
        return false;
    }
    SceneReader reader(world_, label, false);
    if (!reader.ReadScene(*document)) {
        Log::Error("SceneManager: " + reader.error() + "; the current scene stays");
        return false;
    }
    if (const std::string wrong = world_.CheckSceneSettings(*document); !wrong.empty()) {
        Log::Error("SceneManager: " + label + ": " + wrong + "; the current scene stays");
        return false;
    }
    // No failure return follows this point. The old objects go before the new settings apply, and
    // name and index are set before Adopt, so objects waking there already see the new scene as
    // active.
    world_.UnloadSceneObjects();
    world_.ApplySceneSettings(*document);
    activeName_ = std::string(name);
    activeIndex_ = IndexOf(name);
    const std::vector<GameObject*> roots = reader.roots();
    // The scene's line comes before anything its objects do when they wake.
    Trace::Write("scene", activeName_ + " (index " + std::to_string(activeIndex_) + ")");
    world_.Adopt(reader.TakeObjects(), roots);
    world_.SceneLoaded(activeName_);
    return true;
}

}  // namespace engine
