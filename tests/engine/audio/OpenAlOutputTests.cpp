// Sound really comes out of OpenAL Soft: its wave-file writer records the mix, and the recording is
// checked for where clips played, how loud, and how long.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"

namespace engine {
namespace {

// OpenAL Soft reads its configuration once, at its first use in the process, so the wave writer is
// chosen before any test runs: 16-bit stereo at 44.1 kHz, no dithering, into one file per process.
class WaveWriterSetup {
public:
    WaveWriterSetup() {
        file_ = (dir_ / "mix.wav").string();
        const std::string conf = (dir_ / "alsoft.conf").string();
        std::ofstream(conf) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                               "dither = false\nhrtf = false\n[wave]\nfile = "
                            << file_ << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    const std::string& File() const { return file_; }

private:
    TemporaryFolder folder_{"chainshot-openal"};
    std::filesystem::path dir_ = folder_.path();
    std::string file_;
};

const WaveWriterSetup waveWriter;

constexpr int kOutputRate = 44100;
constexpr int kLoud = 40;  // a frame above this (of 32767) is sound; the writer's silence is exact zeros

// A stretch of the recording with sound in it, in frames.
struct Burst {
    size_t start = 0;
    size_t end = 0;
    double Seconds() const { return static_cast<double>(end - start) / kOutputRate; }
};

// Stretches of sound; quiet gaps shorter than 20 ms (a sine's zero crossings) do not split them.
std::vector<Burst> FindBursts(const AudioClip& mix) {
    const auto s = mix.Samples();
    const size_t frames = static_cast<size_t>(mix.Frames());
    const size_t gap = kOutputRate / 50;
    std::vector<Burst> bursts;
    for (size_t i = 0; i < frames; ++i) {
        if (std::abs(s[2 * i]) <= kLoud && std::abs(s[2 * i + 1]) <= kLoud) continue;
        if (!bursts.empty() && i - bursts.back().end <= gap)
            bursts.back().end = i + 1;
        else
            bursts.push_back({i, i + 1});
    }
    return bursts;
}

// RMS of the louder channel over a part of a burst, given as fractions of its length.
double Level(const AudioClip& mix, const Burst& b, double from = 0.25, double to = 0.75) {
    const size_t first = b.start + static_cast<size_t>((b.end - b.start) * from);
    const size_t count = static_cast<size_t>((b.end - b.start) * (to - from));
    return std::max(audiotest::Rms(mix.Samples(), 2, 0, first, count),
                    audiotest::Rms(mix.Samples(), 2, 1, first, count));
}

double Frequency(const AudioClip& mix, const Burst& b) {
    return audiotest::ZeroCrossingFrequency(mix.Samples(), 2, 0, kOutputRate, b.start, b.end - b.start);
}

std::shared_ptr<const AudioClip> Tone(const std::string& name, double frequency, double seconds) {
    return AudioClip::FromSamples(name, audiotest::Sine(frequency, seconds, 0.5, kOutputRate), 1,
                                  kOutputRate);
}

class OpenAlOutput : public ::testing::Test {
protected:
    // Runs the script on a device that writes to the wave file, closes it and reads the recording.
    std::shared_ptr<AudioClip> Record(const std::function<void(AudioDevice&)>& script) {
        {
            AudioDevice device;
            EXPECT_EQ(device.BackendName(), "openal");
            if (device.BackendName() != "openal") return nullptr;
            music = device.Mixer().AddGroup("Music", "MusicVolume");
            effects = device.Mixer().AddGroup("Effects", "EffectsVolume");
            script(device);
        }
        auto mix = AudioClip::Load(waveWriter.File());
        EXPECT_NE(mix, nullptr);
        if (mix) {
            EXPECT_EQ(mix->Channels(), 2);
        }
        return mix && mix->Channels() == 2 ? mix : nullptr;
    }

    // Real time passes while the game runs frames of 10 ms; the writer mixes in real time.
    static void Wait(AudioDevice& device, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            device.Update(0.01f);
        }
    }

    AudioMixerGroup* music = nullptr;
    AudioMixerGroup* effects = nullptr;
};

TEST_F(OpenAlOutput, ClipsSoundWhereTheyWerePlayed) {
    const auto mono = Tone("mono", 440.0, 0.25);
    const auto leftOnly = AudioClip::FromSamples(
        "left", audiotest::Sine(660.0, 0.25, 0.5, kOutputRate, 2, true), 2, kOutputRate);
    const auto mix = Record([&](AudioDevice& device) {
        const AudioSourceId s = device.CreateSource();
        device.SetClip(s, mono);
        Wait(device, 0.1);
        device.Play(s);
        EXPECT_TRUE(device.IsPlaying(s));
        Wait(device, 0.45);
        EXPECT_FALSE(device.IsPlaying(s));
        device.SetClip(s, leftOnly);
        device.Play(s);
        Wait(device, 0.45);
    });
    ASSERT_NE(mix, nullptr);
    const auto bursts = FindBursts(*mix);
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_GT(bursts[0].start, static_cast<size_t>(kOutputRate / 20));  // silence before Play

    EXPECT_NEAR(bursts[0].Seconds(), 0.25, 0.01);
    EXPECT_NEAR(Frequency(*mix, bursts[0]), 440.0, 5.0);
    const size_t first = bursts[0].start, count = bursts[0].end - bursts[0].start;
    const double left = audiotest::Rms(mix->Samples(), 2, 0, first, count);
    EXPECT_GT(left, 0.1);
    EXPECT_NEAR(audiotest::Rms(mix->Samples(), 2, 1, first, count), left,
                left * 0.05);  // a mono clip is centred

    // A stereo clip keeps its channels: the right one stays silent.
    EXPECT_NEAR(bursts[1].Seconds(), 0.25, 0.01);
    EXPECT_NEAR(Frequency(*mix, bursts[1]), 660.0, 5.0);
    EXPECT_GT(audiotest::Rms(mix->Samples(), 2, 0, bursts[1].start, bursts[1].end - bursts[1].start), 0.1);
    EXPECT_LT(audiotest::Rms(mix->Samples(), 2, 1, bursts[1].start, bursts[1].end - bursts[1].start), 0.001);
}

TEST_F(OpenAlOutput, MixerDecibelsScaleWhatComesOut) {
    struct Step {
        std::vector<std::pair<const char*, float>> set;  // parameter, dB, before playing
        double level;  // expected, relative to the first burst; 0 = nothing in the recording
    };
    const std::vector<Step> steps = {
        {{}, 1.0},
        {{{"EffectsVolume", -20.0f}}, 0.1},
        {{{"EffectsVolume", 0.0f}, {"MasterVolume", -6.0206f}}, 0.5},
        {{{"MasterVolume", 0.0f}, {"MusicVolume", -80.0f}}, 1.0},  // another group: no effect
        {{{"EffectsVolume", -80.0f}}, 0.0},
    };
    const auto clip = Tone("hit", 440.0, 0.2);
    const auto mix = Record([&](AudioDevice& device) {
        const AudioSourceId s = device.CreateSource();
        device.SetOutputGroup(s, effects);
        device.SetClip(s, clip);
        for (const Step& step : steps) {
            for (const auto& [parameter, dB] : step.set) EXPECT_TRUE(device.Mixer().SetFloat(parameter, dB));
            device.Play(s);
            EXPECT_TRUE(device.IsPlaying(s));  // a silenced clip still plays
            Wait(device, 0.35);
        }
    });
    ASSERT_NE(mix, nullptr);
    const auto bursts = FindBursts(*mix);
    ASSERT_EQ(bursts.size(), steps.size() - 1);  // the silenced one left no trace
    const double base = Level(*mix, bursts[0]);
    EXPECT_GT(base, 0.1);
    for (size_t i = 0; i < bursts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Level(*mix, bursts[i]) / base, steps[i].level, steps[i].level * 0.05);
        EXPECT_NEAR(bursts[i].Seconds(), 0.2, 0.01);
    }
}

TEST_F(OpenAlOutput, VolumeChangeReachesAPlayingClip) {
    const auto mix = Record([&](AudioDevice& device) {
        const AudioSourceId s = device.CreateSource();
        device.SetOutputGroup(s, music);
        device.SetClip(s, Tone("theme", 440.0, 1.0));
        device.Play(s);
        Wait(device, 0.4);
        device.Mixer().SetFloat("MusicVolume", -20.0f);  // the settings slider, mid-song
        Wait(device, 0.8);
    });
    ASSERT_NE(mix, nullptr);
    const auto bursts = FindBursts(*mix);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_NEAR(bursts[0].Seconds(), 1.0, 0.01);
    const double before = Level(*mix, bursts[0], 0.05, 0.3);
    const double after = Level(*mix, bursts[0], 0.6, 0.95);
    EXPECT_NEAR(after / before, 0.1, 0.01);
}

TEST_F(OpenAlOutput, PitchScalesLengthAndFrequency) {
    const float pitches[] = {1.0f, 2.0f, 0.5f};
    const auto clip = Tone("blip", 440.0, 0.3);
    const auto mix = Record([&](AudioDevice& device) {
        const AudioSourceId s = device.CreateSource();
        device.SetClip(s, clip);
        for (float pitch : pitches) {
            device.SetPitch(s, pitch);
            device.Play(s);
            Wait(device, 0.3 / pitch + 0.2);
        }
    });
    ASSERT_NE(mix, nullptr);
    const auto bursts = FindBursts(*mix);
    ASSERT_EQ(bursts.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(pitches[i]);
        EXPECT_NEAR(bursts[i].Seconds(), 0.3 / pitches[i], 0.01);
        EXPECT_NEAR(Frequency(*mix, bursts[i]), 440.0 * pitches[i], 5.0 * pitches[i]);
    }
}

TEST_F(OpenAlOutput, OneShotsOnOneSourceOverlap) {
    // A steady level makes the overlap plain: two one-shots sounding together add up to twice it.
    const auto level =
        AudioClip::FromSamples("level", audiotest::Level(0.4, 0.25, kOutputRate), 1, kOutputRate);
    const auto mix = Record([&](AudioDevice& device) {
        const AudioSourceId s = device.CreateSource();
        device.PlayOneShot(s, level);
        Wait(device, 0.15);
        device.PlayOneShot(s, level);
        EXPECT_EQ(device.ActiveVoiceCount(), 2);
        Wait(device, 0.6);
    });
    ASSERT_NE(mix, nullptr);
    const auto bursts = FindBursts(*mix);
    ASSERT_EQ(bursts.size(), 1u);
    const Burst& b = bursts[0];
    // From about 0.55 s long: the second started 0.15 s (one or two mixing periods) after the first.
    EXPECT_NEAR(b.Seconds(), 0.55, 0.05);
    const auto s = mix->Samples();
    const int single = std::abs(s[2 * (b.start + kOutputRate / 20)]);
    const int both = std::abs(s[2 * (b.start + kOutputRate / 4)]);
    const int last = std::abs(s[2 * (b.end - kOutputRate / 20)]);
    EXPECT_GT(single, 1000);
    EXPECT_NEAR(both, 2 * single, 4);
    EXPECT_EQ(last, single);
}

TEST_F(OpenAlOutput, BuffersLiveAsLongAsTheirClips) {
    Record([&](AudioDevice& device) {
        auto& backend = dynamic_cast<OpenAlAudioBackend&>(device.Backend());
        EXPECT_EQ(backend.DeviceName(), "Wave File Writer");
        auto clip = Tone("tick", 880.0, 0.05);
        const AudioSourceId s = device.CreateSource();
        device.SetClip(s, clip);
        device.Play(s);
        device.PlayOneShot(s, clip);
        EXPECT_EQ(backend.BufferCount(), 1u);  // uploaded once
        Wait(device, 0.15);
        device.SetClip(s, nullptr);
        clip.reset();
        device.Update(0.01f);
        EXPECT_EQ(backend.BufferCount(), 0u);
        EXPECT_EQ(device.ActiveVoiceCount(), 0);
    });
}

TEST(OpenAlFallback, PlaysSilentlyWhenNoDeviceOpens) {
    AudioDeviceSettings settings;
    settings.deviceName = "No Such Output";
    LogCapture log;
    AudioDevice device(settings);
    EXPECT_EQ(device.BackendName(), "null");
    EXPECT_TRUE(log.Contains("OpenAL unavailable (cannot open device 'No Such Output')", LogLevel::Info));
    EXPECT_EQ(log.ErrorCount(), 0);

    const AudioSourceId s = device.CreateSource();
    device.SetClip(s, Tone("tick", 880.0, 0.05));
    device.Play(s);
    EXPECT_TRUE(device.IsPlaying(s));
    device.Update(0.06f);
    EXPECT_FALSE(device.IsPlaying(s));
}

}  // namespace
}  // namespace engine
