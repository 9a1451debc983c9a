#include "kit/audio/AudioPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/reflect/Registry.h"

namespace Tamber::Audio {
// Registers "Tamber.Audio.AudioPlayer" (name, fields, methods); called by RegisterKitTypes().
void RegisterAudioPlayer() {
    engine::Register<AudioPlayer>("Tamber.Audio.AudioPlayer")
        .Field("musicAudioSource", &AudioPlayer::musicAudioSource)
        .Field("sfxAudioSourcePool", &AudioPlayer::sfxAudioSourcePool)
        .Field("bgmClip", &AudioPlayer::bgmClip)
        .Field("buttonClip", &AudioPlayer::buttonClip)
        .Method("PlayMusic", static_cast<void (AudioPlayer::*)()>(&AudioPlayer::PlayMusic))
        .Method("PlaySFX", static_cast<void (AudioPlayer::*)(float)>(&AudioPlayer::PlaySFX));
}

void AudioPlayer::Awake() {
    Singleton::Awake();
    engine::DontDestroyOnLoad(gameObject());
}

void AudioPlayer::Start() {
    PlayMusic();
}

void AudioPlayer::PlayMusic() {
    PlayMusic(bgmClip);
}

void AudioPlayer::PlayMusic(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* music = musicAudioSource.get();
    if (!music) return;
    music->SetClip(clip);
    music->SetPitch(1.0f);
    music->Play();
}

void AudioPlayer::PlaySFX(const std::shared_ptr<engine::AudioClip>& clip, float pitch, bool force) {
    if (force) {
        if (sfxAudioSourcePool.empty()) return;
        // Layered over the first source at full volume and at the pitch asked for, never the source's.
        if (engine::AudioSource* first = sfxAudioSourcePool.front().get())
            first->PlayOneShot(clip, 1.0f, pitch);
        return;
    }
    // The first idle source takes it; with all busy the effect is dropped.
    for (const auto& entry : sfxAudioSourcePool) {
        engine::AudioSource* source = entry.get();
        if (!source || source->isPlaying()) continue;
        source->SetClip(clip);
        source->SetPitch(pitch);
        source->Play();
        return;
    }
}

void AudioPlayer::PlaySFX(float pitch) {
    PlaySFX(buttonClip, pitch, false);
}

void AudioPlayer::PlaySFXWithRandomPitch(float startPitch, float endPitch) {
    PlaySFX(buttonClip, engine::Random::Range(startPitch, endPitch), false);
}

}  // namespace Tamber::Audio
