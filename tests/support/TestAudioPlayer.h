// A sound player for tests, built like the scenes' one: effect sources in a pool (and a music source when
// asked), each on a child of "AudioPlayer", with silent clips.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"
#include "kit/audio/AudioPlayer.h"

namespace testsupport {

// A silent mono clip of the given length.
inline std::shared_ptr<engine::AudioClip> SilentClip(const std::string& name, double seconds) {
    const int rate = 8000;
    return engine::AudioClip::FromSamples(name, std::vector<int16_t>(size_t(seconds * rate), 0), 1, rate);
}

struct TestAudioPlayerSetup {
    int poolSize = 3;
    bool music = true;          // a music source and a 30 s "music" clip
    double clickSeconds = 0.2;  // length of the button clip "click"
};

inline Tamber::Audio::AudioPlayer& MakeTestAudioPlayer(engine::World& world,
                                                       const TestAudioPlayerSetup& setup = {}) {
    engine::GameObject& root = world.CreateObject("AudioPlayer");
    root.SetActive(false);
    auto& player = root.AddComponent<Tamber::Audio::AudioPlayer>();
    if (setup.music) {
        player.musicAudioSource =
            &world.CreateObject("Music", &root.transform()).AddComponent<engine::AudioSource>();
        player.bgmClip = SilentClip("music", 30);
    }
    for (int i = 0; i < setup.poolSize; ++i) {
        engine::GameObject& sfx = world.CreateObject("SFX " + std::to_string(i), &root.transform());
        player.sfxAudioSourcePool.emplace_back(&sfx.AddComponent<engine::AudioSource>());
    }
    player.buttonClip = SilentClip("click", setup.clickSeconds);
    root.SetActive(true);
    return player;
}

}  // namespace testsupport
