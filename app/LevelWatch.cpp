/*
 * Turns a changed template file into a fresh load of the game scene. The constructor notes the
 * file's write time and size, and Poll compares later looks with that note. A difference must show
 * in two looks running before the prefab is read again, the level requested and the scene loaded,
 * in that order, so the scene opens on the new template.
 */
#include "app/LevelWatch.h"

#include <cstdio>
#include <system_error>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/PrefabLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/flow/RequestedLevel.h"

namespace app {

std::string LevelWatch::TemplatePath(int level) {
    char name[48];
    std::snprintf(name, sizeof name, "prefabs/levels/Level%02d.json", level);
    return name;
}

LevelWatch::LevelWatch(int level) : level_(level) {
    const std::string path = TemplatePath(level);
    if (engine::Assets::Root().empty()) {
        engine::Log::Info("Level watch: the assets come from an archive; " + path + " is not watched");
        return;
    }
    file_ = engine::Assets::Root() / path;
    seen_ = Look();
    engine::Log::Info("Level watch: level " + std::to_string(level + 1) + " is rebuilt whenever " +
                      file_.string() + " changes");
}

std::optional<LevelWatch::Stamp> LevelWatch::Look() const {
    std::error_code error;
    Stamp stamp;
    stamp.written = std::filesystem::last_write_time(file_, error);
    if (error) return std::nullopt;
    stamp.size = std::filesystem::file_size(file_, error);
    if (error) return std::nullopt;
    return stamp;
}

void LevelWatch::Poll(engine::World& world, double now) {
    if (file_.empty() || now - lastLook_ < kInterval) return;
    lastLook_ = now;
    const std::optional<Stamp> stamp = Look();
    // Back at the recorded state, so a change that undid itself between two looks is forgotten.
    if (stamp == seen_) {
        pending_.reset();
        return;
    }
    // A generator may still be writing: the file is read once it has stayed the same for one look.
    if (!pending_ || *pending_ != stamp) {
        // The outer optional says a change is waiting, the inner one whether the file existed: a
        // deletion too must be seen twice.
        pending_ = stamp;
        return;
    }
    pending_.reset();
    // Recorded before the reload is tried, so a file that fails is reported once and not retried
    // until it changes again.
    seen_ = stamp;
    if (!stamp) {
        engine::Log::Error("Level watch: " + file_.string() + " is gone; the running level stays");
        return;
    }
    // "prefabs/levels/Level07.json" is the template "levels/Level07".
    std::string name = TemplatePath(level_);
    // 8 and 5 are the lengths of "prefabs/" and ".json".
    name = name.substr(8, name.size() - 8 - 5);
    std::string error;
    if (!world.prefabs().Reload(name, error)) {
        engine::Log::Error("Level watch: " + file_.string() + " cannot be used (" + error +
                           "); the running level stays");
        return;
    }
    engine::Log::Info("Level watch: " + file_.string() + " changed; level " + std::to_string(level_ + 1) +
                      " is rebuilt");
    // The watched level again, even after a win moved on from it.
    RequestedLevel::Set(level_);
    world.scenes().LoadScene("Game");
}

}  // namespace app
