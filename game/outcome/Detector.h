// The trigger volume that counts dominoes leaving it, each once, and the ball and chain timers that fail a
// level.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine

class Detector : public engine::Component {
public:
    static inline engine::Ref<Detector> instance;  // the detector of the current scene

    float time = 0;         // chain timer: seconds left
    float balltime = 2;     // ball timer: seconds left; never refilled
    bool test = false;      // the chain timer runs
    bool ballTest = false;  // the ball timer runs
    int domCount = 0;       // dominoes in the level
    std::shared_ptr<engine::AudioClip> hitClip;

    void Awake() override;
    void Update() override;
    void OnTriggerExit(engine::Collider& other) override;

    void SetDominoCount(int count) { domCount = count; }
    int counted() const { return domTriggerExitCount; }

    // Which countdown lost the level: none (yet), the ball timer (no domino fell in time after the release)
    // or the chain timer (the chain stalled).
    enum class Loss { None, BallTimer, ChainTimer };
    Loss loss() const { return loss_; }

private:
    int domTriggerExitCount = 0;
    Loss loss_ = Loss::None;
    // The dominoes counted so far: one that comes back into the volume and leaves again has fallen once.
    std::vector<engine::Ref<engine::GameObject>> counted_;
};
