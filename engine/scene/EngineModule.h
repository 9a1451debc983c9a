// An engine module (input, physics, rendering, audio, web, platform bridge) plugged into the frame loop.
#pragma once

#include <string_view>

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
    // The app goes to the background (true) or comes back (false).
    virtual void Paused(World&, bool paused) { (void)paused; }
    // The app quits.
    virtual void Quit(World&) {}
};

}  // namespace engine
