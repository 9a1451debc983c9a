// Steady-state steps allocate nothing: neither our event bookkeeping nor Bullet.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <new>

#include "tests/engine/physics/PhysicsTestScene.h"
#include "tests/support/AllocationCounter.h"

namespace {

bool gCounting = false;
long gAllocations = 0;

void* CountedBulletAlloc(size_t size) {
    if (gCounting) ++gAllocations;
    return std::malloc(size);
}
void BulletFree(void* p) {
    std::free(p);
}

}  // namespace

namespace engine::test {
namespace {

using PhysicsAllocations = PhysicsScene;

TEST_F(PhysicsAllocations, SteadyStepsWithEventsAllocateNothing) {
    btAlignedAllocSetCustom(&CountedBulletAlloc, &BulletFree);
    // Resting boxes, a zone, and a kinematic block swinging through the zone and the boxes' neighbourhood,
    // so every period has trigger events and moving contacts.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(world.CreateBody(BoxDesc({i * 0.6f, 0.25f, 2}, Vector3(0.25f), 1.0f)).IsValid());
    BodyDesc zone = BoxDesc({0, 1, -2}, Vector3(1.0f));
    zone.isTrigger = true;
    EXPECT_TRUE(world.CreateBody(zone).IsValid());
    BodyDesc blockDesc = BoxDesc({-4, 1, -2}, Vector3(0.3f));
    blockDesc.kinematic = true;
    const BodyId block = world.CreateBody(blockDesc);
    const BodyId ball = world.CreateBody(SphereDesc({-6, 0.25f, 0}, 0.25f));
    EXPECT_TRUE(world.SetLinearVelocity(ball, {3, 0, 0}));

    int events = 0;
    auto period = [&] {
        for (int i = 0; i < 240; ++i) {
            const float x = -4.0f + 8.0f * std::abs(float(i) / 120.0f - 1.0f);
            EXPECT_TRUE(world.MoveKinematic(block, {x, 1, -2}, Quaternion(1, 0, 0, 0)));
            world.Simulate(Step, [&](std::span<const PhysicsEvent> e) { events += int(e.size()); });
        }
    };
    period();  // warm-up: pools and vectors reach their size
    events = 0;
    gAllocations = 0;
    long heapAllocations = 0;
    gCounting = true;
    {
        // The program's own allocator counts what goes through new (tests/support/AllocationCounter.cpp).
        alloctest::AllocationCounter counter;
        period();
        heapAllocations = counter.Count();
    }
    gCounting = false;
    btAlignedAllocSetCustom(nullptr, nullptr);
    EXPECT_GE(events, 2) << "the period should have trigger events";
    EXPECT_EQ(gAllocations, 0) << "Bullet's allocations";
    EXPECT_EQ(heapAllocations, 0) << "allocations through new";
}

}  // namespace
}  // namespace engine::test
