// Mixer groups: decibels to gain, gain along the parent chain, parameters set by name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The tolerance is a thousandth of the expected gain, so it shrinks to nothing where that gain is
// 0: at -80 dB, below it and for NaN the result must be exactly zero. Just above the cut-off,
// -79.9 dB still gives 10^(-79.9/20), about 1.0116e-4.
TEST(AudioMixerGroup, DecibelsToGain) {
    struct Case {
        float dB;
        float gain;
    };
    const Case cases[] = {{0.0f, 1.0f},    {-6.0206f, 0.5f}, {-20.0f, 0.1f},
                          {-40.0f, 0.01f}, {6.0206f, 2.0f},  {-79.9f, 1.0116e-4f},
                          {-80.0f, 0.0f},  {-144.0f, 0.0f},  {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) EXPECT_NEAR(AudioMixerGroup::DbToGain(c.dB), c.gain, c.gain * 1e-3f) << c.dB;
}

class AudioMixerTest : public ::testing::Test {
protected:
    // A group added without a parent lands directly under the master; only ui is nested, which
    // gives the chain ui, effects, master. The assertion keeps the test bodies from running with a
    // null group.
    void SetUp() override {
        music = mixer.AddGroup("Music", "MusicVolume");
        effects = mixer.AddGroup("Effects", "EffectsVolume");
        ui = mixer.AddGroup("UI", "UIVolume", effects);
        ASSERT_TRUE(music && effects && ui);
    }
    AudioMixer mixer;
    AudioMixerGroup* music = nullptr;
    AudioMixerGroup* effects = nullptr;
    AudioMixerGroup* ui = nullptr;
};

TEST_F(AudioMixerTest, EffectiveGainIsTheProductUpTheChain) {
    EXPECT_EQ(music->Parent(), &mixer.Master());
    EXPECT_EQ(ui->Parent(), effects);
    EXPECT_FLOAT_EQ(ui->EffectiveGain(), 1.0f);

    // As gains these are 0.5, 0.1 and 0.5. Music sees only the master, effects gets 0.1 * 0.5 =
    // 0.05, and ui gets 0.5 * 0.05 = 0.025, while its own Gain stays 0.5.
    EXPECT_TRUE(mixer.SetFloat("MasterVolume", -6.0206f));
    EXPECT_TRUE(mixer.SetFloat("EffectsVolume", -20.0f));
    EXPECT_TRUE(mixer.SetFloat("UIVolume", -6.0206f));
    EXPECT_NEAR(music->EffectiveGain(), 0.5f, 1e-4f);
    EXPECT_NEAR(effects->EffectiveGain(), 0.05f, 1e-5f);
    EXPECT_NEAR(ui->EffectiveGain(), 0.025f, 1e-5f);
    EXPECT_NEAR(ui->Gain(), 0.5f, 1e-4f);

    // Silencing a parent silences everything below it, whatever their own levels.
    EXPECT_TRUE(mixer.SetFloat("EffectsVolume", -80.0f));
    EXPECT_EQ(ui->EffectiveGain(), 0.0f);
    EXPECT_NEAR(music->EffectiveGain(), 0.5f, 1e-4f);
    EXPECT_TRUE(ui->IsUnder(*effects));
    EXPECT_TRUE(ui->IsUnder(mixer.Master()));
    EXPECT_FALSE(ui->IsUnder(*music));
}

TEST_F(AudioMixerTest, ParametersAreReadBackAndUnknownOnesRefused) {
    // Starting from a value no group has proves that GetFloat wrote the 0 dB default.
    float value = 123.0f;
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_EQ(value, 0.0f);
    mixer.SetFloat("MusicVolume", -20.0f);
    EXPECT_TRUE(mixer.GetFloat("MusicVolume", value));
    EXPECT_EQ(value, -20.0f);
    EXPECT_TRUE(music->GetFloat("MusicVolume", value));
    // A group answers to its own parameter alone, whereas the mixer looks through its groups.
    EXPECT_FALSE(music->GetFloat("EffectsVolume", value));
    EXPECT_FALSE(music->SetFloat("EffectsVolume", 3.0f));
    EXPECT_EQ(effects->VolumeDb(), 0.0f);

    LogCapture log;
    // A failed read must leave the caller's variable as it was.
    value = 7.0f;
    EXPECT_FALSE(mixer.SetFloat("musicvolume", -10.0f));  // names match exactly
    EXPECT_FALSE(mixer.GetFloat("VoiceVolume", value));
    EXPECT_EQ(value, 7.0f);
    EXPECT_TRUE(log.Contains("no group exposes parameter 'musicvolume'", LogLevel::Error));
    EXPECT_EQ(music->VolumeDb(), -20.0f);
}

TEST_F(AudioMixerTest, RefusesClashingGroups) {
    AudioMixer other;
    LogCapture log;
    // In order: a name in use, a parameter in use, the master's parameter, an empty name, and a
    // parent from another mixer. Each refusal logs one error and adds nothing, so the count stays
    // at the master plus the three groups from SetUp.
    EXPECT_EQ(mixer.AddGroup("Music", "OtherVolume"), nullptr);
    EXPECT_EQ(mixer.AddGroup("Voice", "MusicVolume"), nullptr);
    EXPECT_EQ(mixer.AddGroup("Voice", "MasterVolume"), nullptr);
    EXPECT_EQ(mixer.AddGroup("", "VoiceVolume"), nullptr);
    EXPECT_EQ(mixer.AddGroup("Voice", "VoiceVolume", &other.Master()), nullptr);
    EXPECT_EQ(log.ErrorCount(), 5);
    EXPECT_EQ(mixer.Groups().size(), 4u);

    EXPECT_EQ(mixer.FindGroup("UI"), ui);
    EXPECT_EQ(mixer.FindGroup("Master"), &mixer.Master());
    EXPECT_EQ(mixer.FindGroup("Voice"), nullptr);
    EXPECT_TRUE(mixer.Owns(ui));
    EXPECT_FALSE(mixer.Owns(&other.Master()));
}

}  // namespace
}  // namespace engine
