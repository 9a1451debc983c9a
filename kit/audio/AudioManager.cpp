#include "kit/audio/AudioManager.h"

#include "engine/audio/AudioMixer.h"
#include "engine/reflect/Registry.h"
#include "engine/settings/StoredSettings.h"

namespace Tamber::Audio {
namespace {
const bool registered = engine::Register<AudioManager>("Tamber.Audio.AudioManager")
                            .Field("audioMixer", &AudioManager::audioMixer)
                            .Field("musicMixerParameter", &AudioManager::musicMixerParameter)
                            .Field("sfxMixerParameter", &AudioManager::sfxMixerParameter)
                            .Field("musicPrefsKey", &AudioManager::musicPrefsKey)
                            .Field("musicDefaultValue", &AudioManager::musicDefaultValue)
                            .Field("sfxPrefsKey", &AudioManager::sfxPrefsKey)
                            .Field("sfxDefaultValue", &AudioManager::sfxDefaultValue)
                            .Method("UpdateMusicVol", &AudioManager::UpdateMusicVol)
                            .Method("UpdateSFXVol", &AudioManager::UpdateSFXVol)
                            .Method("MuteMusic", &AudioManager::MuteMusic);

// The silent floor of a fade, in decibels.
constexpr float kFloor = -80;
}  // namespace

void AudioManager::Start() {
    RestorePrefs();
}

void AudioManager::Apply(const std::string& parameter, float value) {
    if (audioMixer) audioMixer->SetFloat(parameter, value);
}

void AudioManager::UpdateMusicVol(float value) {
    musicValue = value;
    Apply(musicMixerParameter, value);
    if (engine::StoredSettings* settings = engine::StoredSettings::Current()) {
        settings->SetFloat(musicPrefsKey, musicValue);
        settings->Flush();
    }
}

void AudioManager::UpdateSFXVol(float value) {
    sfxValue = value;
    Apply(sfxMixerParameter, value);
    if (engine::StoredSettings* settings = engine::StoredSettings::Current()) {
        settings->SetFloat(sfxPrefsKey, sfxValue);
        settings->Flush();
    }
}

void AudioManager::RestorePrefs() {
    engine::StoredSettings* settings = engine::StoredSettings::Current();
    musicValue = settings && settings->HasKey(musicPrefsKey)
                     ? settings->GetFloat(musicPrefsKey, musicDefaultValue)
                     : musicDefaultValue;
    Apply(musicMixerParameter, musicValue);
    sfxValue = settings && settings->HasKey(sfxPrefsKey) ? settings->GetFloat(sfxPrefsKey, sfxDefaultValue)
                                                         : sfxDefaultValue;
    Apply(sfxMixerParameter, sfxValue);
}

void AudioManager::MuteMusic(bool mute) {
    const float begin = mute ? musicValue : kFloor;
    const float end = mute ? kFloor : musicValue;
    StartRoutine(FadeMusicVol(begin, end, (end - begin) / 10, 0.1f));
}

engine::Routine AudioManager::FadeMusicVol(float begin, float end, float step, float interval) {
    float current = begin;
    while (true) {
        Apply(musicMixerParameter, current);
        current += step;
        if (step == 0 || (step > 0 && current > end) || (step < 0 && current < end)) break;
        co_await engine::WaitForSecondsRealtime(interval);
    }
}

}  // namespace Tamber::Audio
