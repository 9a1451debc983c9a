// Owns the music and effects levels (mixer decibels): applies them to the mixer, keeps them in the stored
// settings, restores them at start, fades the music out or in, and remembers the level a muted channel
// comes back to. A non-finite level is never applied or stored.
#pragma once

#include <limits>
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

    // Sets the level, applies it and stores it at once; a non-finite value is refused (logged).
    void UpdateMusicVol(float value);
    void UpdateSFXVol(float value);
    // A toggle mutes a channel: `level` is what it comes back to (stored under the level's key + "_UNMUTED").
    void RememberMusicLevel(float level);
    void RememberSFXLevel(float level);
    // What a toggle unmutes to: the level remembered at the last mute, else the default.
    float MusicLevelToRestore() const;
    float SFXLevelToRestore() const;
    // Fades the music to the silent floor (true) or back to its level (false); the stored level stays.
    void MuteMusic(bool mute);

private:
    void RestorePrefs();
    engine::Routine FadeMusicVol(float begin, float end, float step, float interval);
    void Apply(const std::string& parameter, float value);
    // Sets `level`, applies and stores it under `key`; false (logged) for a non-finite value.
    bool SetLevel(float& level, const std::string& parameter, const std::string& key, float value);
    // The stored level under `key` when it is a finite number, else `fallback`.
    static float Stored(const std::string& key, float fallback);
    static void Remember(const std::string& key, float level);

    // The levels a toggle unmutes to; NaN: nothing remembered.
    float musicUnmuted_ = std::numeric_limits<float>::quiet_NaN();
    float sfxUnmuted_ = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace Tamber::Audio
