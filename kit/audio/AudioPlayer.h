// Plays the background music and every sound effect of the game through a fixed pool of effect sources;
// survives scene loads.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Ref.h"
#include "kit/utils/Singleton.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Tamber::Audio {

class AudioPlayer : public Utils::Singleton<AudioPlayer> {
public:
    engine::Ref<engine::AudioSource> musicAudioSource;
    std::vector<engine::Ref<engine::AudioSource>> sfxAudioSourcePool;
    std::shared_ptr<engine::AudioClip> bgmClip;
    std::shared_ptr<engine::AudioClip> buttonClip;

    void Awake() override;
    void Start() override;

    void PlayMusic();
    // Cuts off what plays and starts the clip from the beginning at pitch 1.
    void PlayMusic(const std::shared_ptr<engine::AudioClip>& clip);
    // Unforced: the first idle source of the pool plays it, or it is dropped. Forced: the first source
    // layers it over whatever it plays, at full volume and at `pitch` (not the source's own pitch).
    void PlaySFX(const std::shared_ptr<engine::AudioClip>& clip, float pitch, bool force);
    // The button clip.
    void PlaySFX(float pitch);
    void PlaySFXWithRandomPitch(float startPitch, float endPitch);
};

}  // namespace Tamber::Audio
