// An engine module (input, physics, rendering, audio, web, platform bridge) plugged into the frame loop.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class World;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Before any component runs this frame: read input, deliver queued messages and web answers.
    virtual void EarlyUpdate(World&) {}
    // After Update, routines and tweens: step physics on scaled time and dispatch its callbacks.
    virtual void Simulate(World&, float scaledDeltaTime) { (void)scaledDeltaTime; }
    // After LateUpdate: draw the frame and play the frame's sounds.
    virtual void Render(World&) {}
    // After a scene has replaced the previous one.
    virtual void SceneLoaded(World&, std::string_view sceneName) { (void)sceneName; }
    // The key of this module's settings in a scene file ({"objects": [...], "physics": {...}}), or empty.
    virtual std::string_view SceneSettingsKey() const { return {}; }
    // What is wrong with a scene's settings (null when the scene has none), or empty; checked before
    // anything of the scene reaches the world.
    virtual std::string CheckSceneSettings(const nlohmann::json& settings) const {
        (void)settings;
        return {};
    }
    // Takes a scene's checked settings (null: the module's own defaults) as it replaces the previous one,
    // before its objects wake.
    virtual void ApplySceneSettings(World&, const nlohmann::json& settings) { (void)settings; }
    // The app goes to the background (true) or comes back (false).
    virtual void Paused(World&, bool paused) { (void)paused; }
    // The app quits.
    virtual void Quit(World&) {}
};

}  // namespace engine
