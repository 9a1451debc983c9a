// Plays one-shot sounds for scene events on its object's audio source.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class AudiSource : public engine::Component {
public:
    static inline engine::Ref<AudiSource> instance;  // the most recently created one

    std::shared_ptr<engine::AudioClip> dominoesfalling;
    std::shared_ptr<engine::AudioClip> fail;
    std::shared_ptr<engine::AudioClip> complete;

    void Awake() override;
    void Start() override;
    // Once, over whatever the source already plays.
    void playSound(const std::shared_ptr<engine::AudioClip>& clip);
    // For scene events: the clip by asset path.
    void playSoundAsset(const std::string& assetPath);

private:
    engine::Ref<engine::AudioSource> audioSource;
};
