// Sources on the null backend: timing by clip length and pitch, one-shots, pausing, gains, the observer.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// A silent clip of the given length at 1000 frames a second.
std::shared_ptr<const AudioClip> Clip(const std::string& name, double seconds) {
    return AudioClip::FromSamples(name, std::vector<int16_t>(static_cast<size_t>(seconds * 1000)), 1, 1000);
}

class NullDeviceTest : public ::testing::Test {
protected:
    NullDeviceTest() : device(MakeBackend(), Settings()) {}

    static AudioDeviceSettings Settings() {
        AudioDeviceSettings s;
        s.maxVoices = 4;
        return s;
    }
    std::unique_ptr<AudioBackend> MakeBackend() {
        auto b = std::make_unique<NullAudioBackend>();
        null = b.get();
        return b;
    }
    // Runs frames of 10 ms.
    void Advance(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 100 + 0.5); i < n; ++i) device.Update(0.01f);
    }

    NullAudioBackend* null = nullptr;
    AudioDevice device;
    std::shared_ptr<const AudioClip> second = Clip("second", 1.0);
};

TEST_F(NullDeviceTest, PlaysForTheClipLengthScaledByPitch) {
    EXPECT_EQ(device.BackendName(), "null");
    for (const auto& [pitch, seconds] : {std::tuple{1.0f, 1.0}, {2.0f, 0.5}, {0.5f, 2.0}, {1.25f, 0.8}}) {
        SCOPED_TRACE(pitch);
        const AudioSourceId s = device.CreateSource();
        device.SetClip(s, second);
        device.SetPitch(s, pitch);
        device.Play(s);
        EXPECT_TRUE(device.IsPlaying(s));
        Advance(seconds - 0.02);
        EXPECT_TRUE(device.IsPlaying(s));
        Advance(0.04);
        EXPECT_FALSE(device.IsPlaying(s));
        EXPECT_EQ(device.ActiveVoiceCount(), 0);  // the voice went back to the pool
    }
}

// The app in the background: everything sounding holds, and only that continues when it comes back.
TEST_F(NullDeviceTest, PauseAllHoldsWhatSoundsAndResumesOnlyThat) {
    const AudioSourceId music = device.CreateSource();
    device.SetClip(music, second);
    device.Play(music);
    const AudioSourceId held = device.CreateSource();  // paused by the game itself
    device.SetClip(held, second);
    device.Play(held);
    device.Pause(held);
    Advance(0.2);

    device.PauseAll();
    EXPECT_TRUE(device.allPaused());
    EXPECT_FALSE(device.IsPlaying(music));
    Advance(5.0);  // background time does not count
    device.ResumeAll();
    EXPECT_TRUE(device.IsPlaying(music));
    EXPECT_FALSE(device.IsPlaying(held));
    Advance(0.78);
    EXPECT_TRUE(device.IsPlaying(music));
    Advance(0.04);
    EXPECT_FALSE(device.IsPlaying(music));

    // A voice stopped while held is not brought back.
    device.Play(music);
    device.PauseAll();
    device.Stop(music);
    device.ResumeAll();
    EXPECT_FALSE(device.IsPlaying(music));
}

TEST_F(NullDeviceTest, PitchChangedMidwayChangesTheRemainingTime) {
    const AudioSourceId s = device.CreateSource();
    device.SetClip(s, second);
    device.Play(s);
    Advance(0.5);
    device.SetPitch(s, 2.0f);  // the second half now takes 0.25 s
    Advance(0.23);
    EXPECT_TRUE(device.IsPlaying(s));
    Advance(0.04);
    EXPECT_FALSE(device.IsPlaying(s));
}

TEST_F(NullDeviceTest, LoopPauseAndRestart) {
    const AudioSourceId s = device.CreateSource();
    device.SetClip(s, second);
    device.SetLoop(s, true);
    device.Play(s);
    Advance(3.5);
    EXPECT_TRUE(device.IsPlaying(s));

    // Paused time does not count.
    device.Pause(s);
    EXPECT_FALSE(device.IsPlaying(s));
    Advance(5.0);
    device.UnPause(s);
    EXPECT_TRUE(device.IsPlaying(s));
    ASSERT_EQ(null->Voices().size(), 1u);
    EXPECT_NEAR(null->Voices()[0].position, 0.5, 1e-3);

    // Ending the loop lets the current pass finish.
    device.SetLoop(s, false);
    Advance(0.48);
    EXPECT_TRUE(device.IsPlaying(s));
    Advance(0.04);
    EXPECT_FALSE(device.IsPlaying(s));

    // Play restarts from the start.
    device.Play(s);
    Advance(0.6);
    device.Play(s);
    Advance(0.6);
    EXPECT_TRUE(device.IsPlaying(s));
    device.Stop(s);
    EXPECT_FALSE(device.IsPlaying(s));
    EXPECT_EQ(device.ActiveVoiceCount(), 0);
}

TEST_F(NullDeviceTest, OverlappingOneShotsAllPlay) {
    const AudioSourceId s = device.CreateSource();
    for (int i = 0; i < 3; ++i) {
        device.PlayOneShot(s, second);
        Advance(0.2);
    }
    EXPECT_EQ(device.ActiveVoiceCount(), 3);
    EXPECT_TRUE(device.IsPlaying(s));
    Advance(0.45);  // the first ended at 1.0 s
    EXPECT_EQ(device.ActiveVoiceCount(), 2);

    // The source's clip plays beside them; changing the clip stops only that.
    device.SetClip(s, Clip("music", 10.0));
    device.Play(s);
    EXPECT_EQ(device.ActiveVoiceCount(), 3);
    device.SetClip(s, second);
    EXPECT_EQ(device.ActiveVoiceCount(), 2);
    EXPECT_TRUE(device.IsPlaying(s));

    device.Pause(s);
    EXPECT_FALSE(device.IsPlaying(s));
    Advance(2.0);
    device.Play(s);  // restarts the clip and lets the paused one-shots go on
    EXPECT_EQ(device.ActiveVoiceCount(), 3);
    device.Stop(s);
    EXPECT_EQ(device.ActiveVoiceCount(), 0);
    EXPECT_FALSE(device.IsPlaying(s));
}

TEST_F(NullDeviceTest, OldestOneShotGivesWayWhenVoicesRunOut) {
    const AudioSourceId music = device.CreateSource();
    device.SetClip(music, Clip("music", 10.0));
    device.SetLoop(music, true);
    device.Play(music);
    const AudioSourceId fx = device.CreateSource();
    device.PlayOneShot(fx, Clip("short", 0.5));
    Advance(0.1);
    device.PlayOneShot(fx, Clip("long", 2.0));
    Advance(0.1);
    device.PlayOneShot(fx, Clip("long", 2.0));
    device.PlayOneShot(fx, Clip("long", 2.0));  // the fifth sound: "short" gives way
    EXPECT_EQ(device.ActiveVoiceCount(), 4);
    Advance(0.4);
    EXPECT_EQ(device.ActiveVoiceCount(), 4);  // had a "long" given way, "short" would have ended by now
    std::vector<std::string> names;
    for (const auto& v : null->Voices()) names.push_back(v.clipName);
    EXPECT_EQ(names, (std::vector<std::string>{"music", "long", "long", "long"}));

    // The looping clips of sources never give way.
    AudioDevice small(std::make_unique<NullAudioBackend>(), {.maxVoices = 1});
    const AudioSourceId a = small.CreateSource(), b = small.CreateSource();
    small.SetClip(a, second);
    small.SetClip(b, second);
    small.Play(a);
    LogCapture log;
    small.Play(b);
    EXPECT_TRUE(small.IsPlaying(a));
    EXPECT_FALSE(small.IsPlaying(b));
    EXPECT_TRUE(log.Contains("no voice free for 'second'", LogLevel::Error));
}

TEST_F(NullDeviceTest, GainComesFromVolumeScaleAndMixerChain) {
    AudioMixer& mixer = device.Mixer();
    AudioMixerGroup* effects = mixer.AddGroup("Effects", "EffectsVolume");
    ASSERT_NE(effects, nullptr);
    const AudioSourceId s = device.CreateSource();
    device.SetOutputGroup(s, effects);
    device.SetVolume(s, 0.5f);
    device.SetClip(s, Clip("music", 10.0));
    device.SetLoop(s, true);
    device.Play(s);
    device.PlayOneShot(s, second, 0.5f);
    auto gains = [&] {
        std::vector<float> out;
        for (const auto& v : null->Voices()) out.push_back(v.params.gain);
        return out;
    };
    EXPECT_EQ(gains(), (std::vector<float>{0.5f, 0.25f}));
    ASSERT_EQ(null->Voices().size(), 2u);
    EXPECT_TRUE(null->Voices()[0].params.loop);
    EXPECT_FALSE(null->Voices()[1].params.loop);

    // The settings panel moves a slider while the sounds play: the next frame has it.
    mixer.SetFloat("EffectsVolume", -20.0f);
    mixer.SetFloat("MasterVolume", -6.0206f);
    device.Update(0.01f);
    ASSERT_EQ(gains().size(), 2u);
    EXPECT_NEAR(gains()[0], 0.025f, 1e-5f);
    EXPECT_NEAR(gains()[1], 0.0125f, 1e-5f);
    mixer.SetFloat("EffectsVolume", -80.0f);
    device.Update(0.01f);
    EXPECT_EQ(gains(), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_TRUE(device.IsPlaying(s));  // silent, still playing

    // Back to the master; a group of another mixer is refused.
    device.SetOutputGroup(s, nullptr);
    EXPECT_NEAR(gains()[0], 0.25f, 1e-5f);
    AudioMixer other;
    LogCapture log;
    device.SetOutputGroup(s, &other.Master());
    EXPECT_EQ(device.OutputGroup(s), nullptr);
    EXPECT_TRUE(log.Contains("belongs to another mixer", LogLevel::Error));
}

TEST_F(NullDeviceTest, ObserverSeesEverySoundStarted) {
    std::vector<std::tuple<std::string, float, float>> played;
    device.SetPlayObserver([&](std::string_view name, float pitch, float volume) {
        played.emplace_back(std::string(name), pitch, volume);
    });
    const AudioSourceId s = device.CreateSource();
    device.SetClip(s, Clip("music", 10.0));
    device.SetVolume(s, 0.8f);
    device.Play(s);
    // One-shots play at their own pitch, never the one the source was last given.
    device.SetPitch(s, 1.1f);
    device.PlayOneShot(s, Clip("domino_hit", 0.2), 0.5f, 1.2f);
    device.SetPitch(s, 0.9f);
    device.PlayOneShot(s, Clip("domino_hit", 0.2));
    const std::vector<std::tuple<std::string, float, float>> expected = {
        {"music", 1.0f, 0.8f}, {"domino_hit", 1.2f, 0.4f}, {"domino_hit", 1.0f, 0.8f}};
    EXPECT_EQ(played, expected);
}

TEST_F(NullDeviceTest, BadCallsAreLoggedAndHarmless) {
    LogCapture log;
    const AudioSourceId s = device.CreateSource();
    device.Play(s);  // no clip yet
    device.PlayOneShot(s, nullptr);
    EXPECT_FALSE(device.IsPlaying(s));
    device.SetClip(s, second);
    device.Play(s);
    device.DestroySource(s);
    EXPECT_FALSE(device.HasSource(s));
    EXPECT_EQ(device.ActiveVoiceCount(), 0);
    device.Play(s);
    device.SetVolume(12345, 1.0f);
    EXPECT_FALSE(device.IsPlaying(12345));
    EXPECT_TRUE(log.Contains("Play on source " + std::to_string(s) + " without a clip", LogLevel::Error));
    EXPECT_TRUE(log.Contains("PlayOneShot on source", LogLevel::Error));
    EXPECT_TRUE(log.Contains("Play on unknown source " + std::to_string(s), LogLevel::Error));
    EXPECT_TRUE(log.Contains("SetVolume on unknown source 12345", LogLevel::Error));

    // Out-of-range values are clamped, not passed on.
    const AudioSourceId t = device.CreateSource();
    device.SetPitch(t, -3.0f);
    device.SetVolume(t, 4.0f);
    EXPECT_FLOAT_EQ(device.Pitch(t), 0.01f);
    EXPECT_FLOAT_EQ(device.Volume(t), 1.0f);
}

}  // namespace
}  // namespace engine
