// Owns the music and effects levels (mixer decibels): applies them to the mixer, keeps them in the stored
// settings, restores them at start, and fades the music out or in.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Routine.h"
#include "kit/utils/Singleton.h"

namespace engine {
class AudioMixer;
}

namespace Tamber::Audio {

class AudioManager : public Utils::Singleton<AudioManager> {
public:
    std::shared_ptr<engine::AudioMixer> audioMixer;
    std::string musicMixerParameter = "MusicVolume";
    std::string sfxMixerParameter = "SFXVolume";
    std::string musicPrefsKey = "MUSIC_VOLUME";
    float musicValue = 0;
    float musicDefaultValue = 0;
    std::string sfxPrefsKey = "SFX_VOLUME";
    float sfxValue = 0;
    float sfxDefaultValue = 0;

    void Start() override;

    // Sets the level, applies it and stores it at once.
    void UpdateMusicVol(float value);
    void UpdateSFXVol(float value);
    // Fades the music to the silent floor (true) or back to its level (false); the stored level stays.
    void MuteMusic(bool mute);

private:
    void RestorePrefs();
    engine::Routine FadeMusicVol(float begin, float end, float step, float interval);
    void Apply(const std::string& parameter, float value);
};

}  // namespace Tamber::Audio
