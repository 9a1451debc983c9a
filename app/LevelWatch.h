// The maker's loop: while the desktop game plays a level opened by number, it watches that level's template
// file (prefabs/levels/LevelNN.json in the asset folder) and rebuilds the level when the file changes, so a
// regenerated level shows within a second. Polled from the frame loop; a file that cannot be read keeps the
// running level and says why.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace app {

class LevelWatch {
public:
    // Seconds of real time between two looks at the file.
    static constexpr double kInterval = 0.25;

    // The template's asset path of level `level` (from 0): "prefabs/levels/Level07.json".
    static std::string TemplatePath(int level);

    // Watches level `level` (from 0) of the main game. Nothing is watched (and that is logged) when the
    // assets come from an archive.
    explicit LevelWatch(int level);

    // Looks at the file when kInterval has passed since the last look (`now`: seconds of real time); once it
    // has changed and then stayed the same for one look, reads the template again and reloads the game
    // scene on it: a regenerated level shows within two looks.
    void Poll(engine::World& world, double now);

    const std::filesystem::path& file() const { return file_; }

private:
    struct Stamp {
        std::filesystem::file_time_type written{};
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::optional<Stamp> Look() const;

    int level_ = 0;
    std::filesystem::path file_;                   // empty: nothing is watched
    std::optional<Stamp> seen_;                    // the file as last read (nothing: missing)
    std::optional<std::optional<Stamp>> pending_;  // a change seen once, read when the next look agrees
    double lastLook_ = 0;
};

}  // namespace app
