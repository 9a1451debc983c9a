// A running scene's frame allocates nothing: updates, routines waiting on time, delayed calls and tweens.
// The test program counts through its replaced global allocator (tests/support/AllocationCounter.cpp).
#include <gtest/gtest.h>

#include <memory>

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/WorldTweens.h"
#include "tests/support/AllocationCounter.h"

namespace {

int updates = 0;
int lateUpdates = 0;
int ticks = 0;
int rings = 0;

// Does a little work each frame, waits on game and real time in routines, and re-arms a delayed call.
class Busy : public engine::Component {
public:
    float value = 0;
    bool flag = false;

    void Start() override {
        StartRoutine(OnGameTime());
        StartRoutine(OnRealTime());
        StartRoutine(EveryFrame());
        StartRoutine(Watch());
        Invoke("Ring", 0.05f);
        engine::Tweens(world())
            .Float(0, 1, 0.5f, [this](float v) { value = v; })
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    void Update() override {
        ++updates;
        transform().SetLocalPosition(transform().localPosition() + engine::Vector3(0.001f, 0, 0));
    }
    void LateUpdate() override { ++lateUpdates; }
    void Ring() {
        ++rings;
        flag = !flag;
        Invoke("Ring", 0.05f);
    }

    engine::Routine OnGameTime() {
        for (;;) {
            co_await engine::WaitForSeconds(0.1f);
            ++ticks;
        }
    }
    engine::Routine OnRealTime() {
        for (;;) co_await engine::WaitForSecondsRealtime(0.25f);
    }
    engine::Routine EveryFrame() {
        for (;;) {
            co_await engine::NextFrame();
            co_await engine::WaitForEndOfFrame();
        }
    }
    engine::Routine Watch() {
        const auto flagSet = [this] { return flag; };
        for (;;) co_await engine::WaitUntil(flagSet);
    }
};
const bool registered = engine::Register<Busy>("Busy").Method("Ring", &Busy::Ring);

TEST(FrameAllocation, SteadyFramesAllocateNothing) {
    engine::World world;
    world.MakeCurrent();
    for (int i = 0; i < 300; ++i) {
        engine::GameObject& parent = world.CreateObject("Parent");
        parent.AddComponent<Busy>();
        world.CreateObject("Child", &parent.transform()).AddComponent<Busy>();
    }
    for (int frame = 0; frame < 120; ++frame) world.Frame(1 / 60.0f);  // warm up

    updates = lateUpdates = ticks = rings = 0;
    long allocations = 0;
    {
        alloctest::AllocationCounter counter;
        for (int frame = 0; frame < 600; ++frame) world.Frame(1 / 60.0f);
        allocations = counter.Count();
    }

    EXPECT_EQ(allocations, 0) << "allocations in 600 steady frames";
    // The frames did the work.
    EXPECT_EQ(updates, 600 * 600);
    EXPECT_EQ(lateUpdates, 600 * 600);
    EXPECT_GE(ticks, 600 * 99);
    EXPECT_GE(rings, 600 * 199);
    EXPECT_EQ(engine::Tweens(world).Count(), 600u);
}

TEST(FrameAllocation, TheCounterSeesAllocations) {
    long allocations = 0;
    {
        alloctest::AllocationCounter counter;
        auto block = std::make_unique<int>(1);
        asm volatile("" : : "g"(block.get()) : "memory");  // the block escapes, so the compiler keeps it
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 1);
}

}  // namespace
