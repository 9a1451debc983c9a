/*
 * Holds the music and effects levels and carries each change to the mixer and the stored settings.
 * Start reads the stored levels, or the defaults, and applies them; later changes go through
 * SetLevel, which updates the field, the mixer and the settings together. The levels for unmuting
 * are kept apart under their own keys and never reach the mixer from here. A fade writes to the
 * mixer alone, so musicValue still holds the level to come back to.
 */
#include "kit/audio/AudioManager.h"

#include <cmath>
#include <limits>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/settings/StoredSettings.h"

namespace Tamber::Audio {
namespace {
// The silent floor of a fade, in decibels.
constexpr float kFloor = -80;
// Key suffix of the level a muted channel comes back to.
constexpr const char* kUnmutedSuffix = "_UNMUTED";
// NaN can stand for "nothing remembered" because no accepted level is NaN. Test it with isfinite,
// since NaN compares unequal even to itself.
constexpr float kNothing = std::numeric_limits<float>::quiet_NaN();
}  // namespace

// Registers "Tamber.Audio.AudioManager" (name, fields, methods); called by RegisterKitTypes().
void RegisterAudioManager() {
    engine::Register<AudioManager>("Tamber.Audio.AudioManager")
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
}

void AudioManager::Start() {
    RestorePrefs();
}

void AudioManager::Apply(const std::string& parameter, float value) {
    // Without a mixer nothing is heard, but the callers still keep and store the level.
    if (audioMixer && std::isfinite(value)) audioMixer->SetFloat(parameter, value);
}

bool AudioManager::SetLevel(float& level, const std::string& parameter, const std::string& key, float value) {
    // Checked before anything is written, so a refused value leaves the field, the mixer and the
    // stored setting as they were.
    if (!std::isfinite(value)) {
        engine::Log::Error("AudioManager: refused a volume that is not a number for \"" + key + "\"");
        return false;
    }
    level = value;
    Apply(parameter, value);
    if (engine::StoredSettings* settings = engine::StoredSettings::Current()) {
        settings->SetFloat(key, level);
        settings->Flush();
    }
    return true;
}

void AudioManager::UpdateMusicVol(float value) {
    SetLevel(musicValue, musicMixerParameter, musicPrefsKey, value);
}

void AudioManager::UpdateSFXVol(float value) {
    SetLevel(sfxValue, sfxMixerParameter, sfxPrefsKey, value);
}

float AudioManager::Stored(const std::string& key, float fallback) {
    const engine::StoredSettings* settings = engine::StoredSettings::Current();
    // A missing key is the normal first-run case and gives the fallback without an error; only a
    // stored value that is not finite is logged.
    if (!settings || !settings->HasKey(key)) return fallback;
    const float value = settings->GetFloat(key, fallback);
    if (std::isfinite(value)) return value;
    engine::Log::Error("AudioManager: the stored \"" + key + "\" is not a number; the default is used");
    return fallback;
}

void AudioManager::RestorePrefs() {
    musicValue = Stored(musicPrefsKey, musicDefaultValue);
    Apply(musicMixerParameter, musicValue);
    sfxValue = Stored(sfxPrefsKey, sfxDefaultValue);
    Apply(sfxMixerParameter, sfxValue);
    // Read but not applied: these only tell a later toggle where to return. With the default key,
    // the music's is found under "MUSIC_VOLUME_UNMUTED".
    musicUnmuted_ = Stored(musicPrefsKey + kUnmutedSuffix, kNothing);
    sfxUnmuted_ = Stored(sfxPrefsKey + kUnmutedSuffix, kNothing);
}

void AudioManager::Remember(const std::string& key, float level) {
    if (engine::StoredSettings* settings = engine::StoredSettings::Current()) {
        settings->SetFloat(key + kUnmutedSuffix, level);
        settings->Flush();
    }
}

void AudioManager::RememberMusicLevel(float level) {
    // A level at the floor would make unmuting restore silence, so it is dropped and the earlier
    // remembered level stays.
    if (!std::isfinite(level) || level <= kFloor) return;
    musicUnmuted_ = level;
    Remember(musicPrefsKey, level);
}

void AudioManager::RememberSFXLevel(float level) {
    if (!std::isfinite(level) || level <= kFloor) return;
    sfxUnmuted_ = level;
    Remember(sfxPrefsKey, level);
}

float AudioManager::MusicLevelToRestore() const {
    // The floor is tested again because Stored() checks only that the value is finite. A
    // remembered -12 comes back as -12; NaN or -80 gives the default.
    return std::isfinite(musicUnmuted_) && musicUnmuted_ > kFloor ? musicUnmuted_ : musicDefaultValue;
}

float AudioManager::SFXLevelToRestore() const {
    return std::isfinite(sfxUnmuted_) && sfxUnmuted_ > kFloor ? sfxUnmuted_ : sfxDefaultValue;
}

void AudioManager::MuteMusic(bool mute) {
    const float begin = mute ? musicValue : kFloor;
    const float end = mute ? kFloor : musicValue;
    // The way is split into ten steps 0.1 s apart, about one second in all. From a level of -10,
    // muting steps by -7 down to -80, and unmuting steps by +7 back up to -10.
    StartRoutine(FadeMusicVol(begin, end, (end - begin) / 10, 0.1f));
}

engine::Routine AudioManager::FadeMusicVol(float begin, float end, float step, float interval) {
    // Levels are counted from `begin` rather than added up, and the last tick lands on `end` itself, so
    // an unmute ends exactly at the player's level.
    if (step == 0 || !std::isfinite(step) || (end - begin) / step < 0) {
        Apply(musicMixerParameter, begin);
        co_return;
    }
    // The small margin keeps a quotient such as 9.9999 from being cut to 9. From -10 to -80 by -7
    // it gives 10 ticks, which means eleven writes, counting the one at `begin`, and ten waits.
    const int ticks = static_cast<int>(std::floor((end - begin) / step + 1e-3f));
    for (int i = 0; i <= ticks; ++i) {
        const bool last = i == ticks && std::abs(begin + step * float(i) - end) <= std::abs(step) * 1e-3f;
        Apply(musicMixerParameter, last ? end : begin + step * float(i));
        if (last) co_return;
        // No wait after the final tick, because the code below the loop waits itself. From 0 to 10
        // by 3, the loop writes 0, 3, 6 and 9, and the lines below wait once more and write 10.
        if (i < ticks) co_await engine::WaitForSecondsRealtime(interval);
    }
    // A step that does not divide the way ends with one more tick at `end`.
    co_await engine::WaitForSecondsRealtime(interval);
    Apply(musicMixerParameter, end);
}

}  // namespace Tamber::Audio
