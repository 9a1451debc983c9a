/*
 * Plays clips through the audio source on its own object, which Start looks up once and keeps. A
 * sound requested before Start, or on an object without a source, is dropped silently.
 */
#include "game/props/AudiSource.h"

#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"

// Registers "AudiSource" (name, fields, methods); called by RegisterGameTypes().
void RegisterAudiSource() {
    // The name "playSound" is bound to the overload taking an asset path, so callers by name pass
    // a path and not a clip.
    engine::Register<AudiSource>("AudiSource")
        .Field("dominoesfalling", &AudiSource::dominoesfalling)
        .Field("fail", &AudiSource::fail)
        .Field("complete", &AudiSource::complete)
        .Method("playSound", &AudiSource::playSoundAsset);
}

void AudiSource::Awake() {
    instance = this;
}

void AudiSource::Start() {
    audioSource = GetComponent<engine::AudioSource>();
}

void AudiSource::playSound(const std::shared_ptr<engine::AudioClip>& clip) {
    if (engine::AudioSource* source = audioSource.get()) source->PlayOneShot(clip);
}

void AudiSource::playSoundAsset(const std::string& assetPath) {
    playSound(engine::Assets::Load<engine::AudioClip>(assetPath));
}
