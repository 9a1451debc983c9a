// One run of the game: the world, the stored settings and the engine modules, set up the same way for
// play, scenarios and the solver.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioModule.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/scene/World.h"
#include "engine/settings/StoredSettings.h"
#include "engine/settings/StoredSettingsModule.h"

namespace app {

struct SessionOptions {
    std::string dataDir;                  // empty: the player's data folder
    std::string assetDir;                 // empty: the built-in asset folder
    std::optional<uint32_t> seed;         // fixes the shared random generator
    std::string firstScene;               // empty: build index 0
    std::optional<std::string> language;  // overrides the device language
    bool headless = true;                 // no window and no sound card: audio plays on the null backend
};

class GameSession {
public:
    // Sets up everything; nullptr (and logged) when the stored settings cannot be opened.
    static std::unique_ptr<GameSession> Start(const SessionOptions& options);
    explicit GameSession(const SessionOptions& options);
    ~GameSession();

    engine::World& world() { return world_; }
    engine::StoredSettings& settings() { return *settings_; }
    engine::AudioModule& audio() { return audioModule_; }
    engine::PhysicsModule& physics() { return physicsModule_; }

    // Loads the first scene now: the one named in the options, else build index 0.
    bool LoadFirstScene(const SessionOptions& options);
    void Frame(float seconds) { world_.Frame(seconds); }
    // The app quits: modules hear of it and the stored settings are written.
    void Quit();

private:
    // Declared before the world so that its sources leave the device before the device goes.
    engine::AudioModule audioModule_;
    engine::World world_;
    std::unique_ptr<engine::StoredSettings> settings_;
    engine::StoredSettingsModule settingsModule_;
    engine::InputModule inputModule_;
    engine::PhysicsModule physicsModule_;
    bool quit_ = false;
};

}  // namespace app
