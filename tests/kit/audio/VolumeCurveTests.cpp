// The volume sliders' loudness curve: where a slider position lands in decibels and in gain, and how the
// levels stored in decibels come back as positions that stand for the very same level.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioMixerGroup.h"
#include "kit/audio/VolumeCurve.h"

namespace {

using Tamber::Audio::DbToSliderPosition;
using Tamber::Audio::SliderPositionToDb;

TEST(VolumeCurveTest, SliderPositionsFollowLoudness) {
    struct Case {
        float position;
        float dB;
        float gain;  // what the mixer makes of it
    };
    const Case cases[] = {
        {0.0f, -80.0f, 0.0f},         // the bottom is silent
        {-0.5f, -80.0f, 0.0f},        // below the track: the bottom
        {0.005f, -80.0f, 0.0f},       // the curve would go under the floor
        {0.1f, -40.0f, 0.01f},        // a tenth
        {0.25f, -24.0824f, 0.0625f},  // a quarter: clearly audible
        {0.5f, -12.0412f, 0.25f},     // half way
        {0.75f, -4.9975f, 0.5625f},   // three quarters
        {1.0f, 0.0f, 1.0f},           // the top is full
        {1.5f, 0.0f, 1.0f},           // past the track: the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const float dB = SliderPositionToDb(c.position);
        EXPECT_NEAR(dB, c.dB, 1e-3f);
        EXPECT_NEAR(engine::AudioMixerGroup::DbToGain(dB), c.gain, 1e-5f);
    }
    float previous = SliderPositionToDb(0);
    for (int step = 2; step <= 100; ++step) {
        const float dB = SliderPositionToDb(step / 100.0f);
        EXPECT_GT(dB, previous) << "louder all the way up from " << step - 1 << "%";
        previous = dB;
    }
}

TEST(VolumeCurveTest, StoredLevelsComeBackAsTheSameLevel) {
    struct Case {
        float dB;        // a level as the game has stored it all along
        float position;  // where the slider shows it
    };
    const Case cases[] = {
        {-80.0f, 0.0f},      {-120.0f, 0.0f},    {-79.9f, 0.010058f}, {-60.0f, 0.031623f}, {-40.0f, 0.1f},
        {-23.7f, 0.255564f}, {-6.0f, 0.707946f}, {-0.5f, 0.971628f},  {0.0f, 1.0f},        {6.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dB);
        const float position = DbToSliderPosition(c.dB);
        EXPECT_NEAR(position, c.position, 1e-5f);
        const float back = SliderPositionToDb(position);
        if (c.dB <= -80) {
            EXPECT_EQ(back, -80.0f) << "silent stays silent";
        } else if (c.dB >= 0) {
            EXPECT_EQ(back, 0.0f) << "the top of the slider";
        } else {
            EXPECT_NEAR(back, c.dB, 1e-4f);
        }
    }
}

TEST(VolumeCurveTest, NotANumberStaysNotANumber) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(SliderPositionToDb(nan))) << "refused by the levels, not turned into silence";
    EXPECT_TRUE(std::isnan(DbToSliderPosition(nan)));
}

}  // namespace
