// Frame time: scaled and unscaled frame time, the time scale (0 stops game time), holds on game time and
// the frame count.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/reflect/Registry.h"
#include "engine/time/TimeHold.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace scenetest {
namespace {

using engine::Time;

// Notes the frame time it sees in each Update.
class Clock : public engine::Component {
public:
    std::vector<float> seen;
    void Update() override { seen.push_back(Time::deltaTime()); }
};
// Runs during static initialisation, so the type is registered before a test body adds a Clock.
const bool registered = engine::Register<Clock>("Clock");

class TimeTest : public WorldTest {};

TEST_F(TimeTest, ScaledAndUnscaledFrameTime) {
    Clock& clock = Make("Clock").AddComponent<Clock>();
    EXPECT_EQ(Time::frameCount(), 0);
    world.Frame(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_EQ(Time::frameCount(), 1);

    Time::SetTimeScale(0.5f);
    world.Frame(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    // Each frame adds its own scaled step: 0.1 * 1 + 0.1 * 0.5 = 0.15, while the unscaled total is
    // 0.1 + 0.1 = 0.2. A later change of scale doesn't rescale time already counted.
    EXPECT_NEAR(Time::time(), 0.15, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 0.2, 1e-6);

    Time::SetTimeScale(0);
    world.Frame(0.25f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.25f);
    EXPECT_NEAR(Time::time(), 0.15, 1e-6) << "a time scale of 0 stops game time";
    EXPECT_NEAR(Time::unscaledTime(), 0.45, 1e-6);
    // The frame at scale 0 counts too.
    EXPECT_EQ(Time::frameCount(), 3);

    Time::SetTimeScale(2);
    world.Frame(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.2f);
    // The vectors are compared exactly, which works because scaling by 0.5 or 2 adds no rounding
    // to a float. The 0.0f entry shows that Update still runs while game time stands still.
    EXPECT_EQ(clock.seen, (std::vector<float>{0.1f, 0.05f, 0.0f, 0.2f})) << "Update sees this frame's time";
}

TEST_F(TimeTest, OddInputsCountAsZero) {
    Time::SetTimeScale(-1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Back to 1, so the zero deltaTime below comes from the bad frame step and not from the scale.
    Time::SetTimeScale(1);
    world.Frame(-0.5f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_EQ(Time::unscaledDeltaTime(), 0.0f);
    world.Frame(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::unscaledDeltaTime(), 0.0f);
    // A NaN step added to the total would leave it NaN for good.
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_EQ(Time::frameCount(), 2);
}

TEST_F(TimeTest, HoldsStackAndTheScaleSetMeanwhileTakesEffectWhenTheLastEnds) {
    Time::SetTimeScale(0.5f);
    // Held by pointer so the test can end it with reset(), after the inner hold has gone out of
    // scope.
    auto first = std::make_unique<engine::TimeHold>();
    {
        engine::TimeHold second;
        EXPECT_TRUE(Time::held());
        EXPECT_EQ(Time::timeScale(), 0.0f);
        Time::SetTimeScale(2);  // what a pause popup's resume would do while an ad holds the game
        world.Frame(0.1f);
        EXPECT_EQ(Time::deltaTime(), 0.0f);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f) << "real time goes on";
    }
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the first hold still stands";
    first.reset();
    EXPECT_FALSE(Time::held());
    // The 2 set during the holds wins over the 0.5 from before them.
    EXPECT_EQ(Time::timeScale(), 2.0f);
    world.Frame(0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.2f);
    // Only the last frame counts: 0 while held, then 0.1 * 2 = 0.2.
    EXPECT_NEAR(Time::time(), 0.2, 1e-6);

    Time::SetTimeScale(0);
    { engine::TimeHold hold; }
    EXPECT_EQ(Time::timeScale(), 0.0f) << "a pause set before the hold outlives it";
    Time::SetTimeScale(1);
}

TEST_F(TimeTest, ResetStartsAFreshClock) {
    // Differs from the 1 expected after Reset, so a scale left untouched would fail the test.
    Time::SetTimeScale(3);
    Frames(5);
    Time::Reset();
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_EQ(Time::unscaledTime(), 0.0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
}

}  // namespace
}  // namespace scenetest
