// A world's tween runner: one per world, advanced by the world's frame on scaled and real time, and
// ended without callbacks when the world goes.
#include <gtest/gtest.h>

#include <memory>

#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/WorldTweens.h"

namespace engine {
namespace {

TEST(WorldTweens, EachWorldHasOneRunnerThatItsFramesAdvance) {
    World world;
    World other;
    EXPECT_EQ(&Tweens(world), &Tweens(world));
    EXPECT_NE(&Tweens(world), &Tweens(other));

    float scaled = 0;
    float real = 0;
    Tweens(world).Float(0, 1, 1, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    Tweens(world).Float(0, 1, 1, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUnscaled();
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 5; ++i) world.Frame(0.1f);
    EXPECT_NEAR(scaled, 0.25f, 1e-4);
    EXPECT_NEAR(real, 0.5f, 1e-4);
    other.Frame(0.1f);  // another world's frame leaves these tweens alone
    EXPECT_NEAR(real, 0.5f, 1e-4);
}

TEST(WorldTweens, TheRunnerEndsWithItsWorldWithoutCallbacks) {
    auto captured = std::make_shared<int>(0);
    bool completed = false;
    {
        World world;
        Tweens(world).Float(0, 1, 1, [captured](float) {}).OnComplete([&] { completed = true; });
        world.Frame(0.1f);
        EXPECT_EQ(captured.use_count(), 2);
    }
    EXPECT_EQ(captured.use_count(), 1) << "what the tween held is freed with the world";
    EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace engine
