// Trigger bodies: overlaps reported as enter/exit, no physical contact, and the trigger flag at run time.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine::test {
namespace {

class PhysicsTriggers : public PhysicsScene {
protected:
    // A static trigger box from y = 1 to y = 2 over the origin.
    BodyId MakeZone(uint64_t user = 1) {
        BodyDesc desc = BoxDesc({0, 1.5f, 0}, {1, 0.5f, 1});
        desc.isTrigger = true;
        desc.userValue = user;
        return world.CreateBody(desc);
    }
    std::vector<PhysicsEvent> TriggerEvents(const std::vector<PhysicsEvent>& events) {
        std::vector<PhysicsEvent> out;
        for (const PhysicsEvent& e : events)
            if (e.type == PhysicsEventType::TriggerEnter || e.type == PhysicsEventType::TriggerExit)
                out.push_back(e);
        return out;
    }
};

TEST_F(PhysicsTriggers, FallingBallEntersAndLeavesWithoutBeingSlowed) {
    const BodyId zone = MakeZone(5);
    BodyDesc desc = SphereDesc({0, 3.0f, 0}, 0.25f);
    desc.userValue = 8;
    const BodyId ball = world.CreateBody(desc);

    std::vector<PhysicsEvent> events;
    float exitSpeed = 0.0f, exitTime = 0.0f;
    for (int i = 1; i <= 120; ++i) {
        world.Simulate(Step);
        for (const PhysicsEvent& e : world.Events()) {
            events.push_back(e);
            if (e.type == PhysicsEventType::TriggerExit) {
                exitSpeed = -world.GetLinearVelocity(ball).y;
                exitTime = i * Step;
            }
        }
    }
    const auto triggerEvents = TriggerEvents(events);
    ASSERT_EQ(triggerEvents.size(), 2u);
    EXPECT_EQ(triggerEvents[0].type, PhysicsEventType::TriggerEnter);
    EXPECT_EQ(triggerEvents[1].type, PhysicsEventType::TriggerExit);
    for (const PhysicsEvent& e : triggerEvents) {
        EXPECT_EQ(e.bodyA, zone);
        EXPECT_EQ(e.bodyB, ball);
        EXPECT_EQ(e.userA, 5u);
        EXPECT_EQ(e.userB, 8u);
    }
    // Free fall all the way through: the trigger did not push back.
    EXPECT_NEAR(exitSpeed, 9.81f * exitTime, 0.1f);
    // It went on to land on the ground, which is a real collision.
    EXPECT_EQ(CountEvents(events, PhysicsEventType::CollisionBegin), 1);
    EXPECT_NEAR(world.GetPosition(ball).y, 0.25f, 0.02f);
}

TEST_F(PhysicsTriggers, SleepingBodiesInsideStayInsideUntilOneLeaves) {
    // Dominoes counted by a zone around them: no exit while they rest, one exit per domino that leaves.
    BodyDesc zoneDesc = BoxDesc({0, 0.5f, 0}, {2, 0.5f, 1});
    zoneDesc.isTrigger = true;
    const BodyId zone = world.CreateBody(zoneDesc);
    std::vector<BodyId> boxes;
    for (int i = 0; i < 3; ++i)
        boxes.push_back(world.CreateBody(BoxDesc({-1.0f + i, 0.25f, 0}, Vector3(0.2f), 1.0f)));

    auto events = RunFor(world, 4.0f);
    EXPECT_EQ(CountEvents(events, PhysicsEventType::TriggerEnter), 3);
    EXPECT_EQ(CountEvents(events, PhysicsEventType::TriggerExit), 0);
    for (BodyId box : boxes) ASSERT_TRUE(world.IsSleeping(box));

    events = RunFor(world, 2.0f);
    EXPECT_TRUE(events.empty()) << "resting bodies produced events";

    EXPECT_TRUE(world.SetPosition(boxes[1], {5, 0.25f, 0}));
    const auto triggerEvents = TriggerEvents(RunFor(world, 0.5f));
    ASSERT_EQ(triggerEvents.size(), 1u);
    EXPECT_EQ(triggerEvents[0].type, PhysicsEventType::TriggerExit);
    EXPECT_EQ(triggerEvents[0].bodyA, zone);
    EXPECT_EQ(triggerEvents[0].bodyB, boxes[1]);
}

TEST_F(PhysicsTriggers, DestroyingEitherSideReportsExit) {
    const BodyId zone = MakeZone();
    BodyDesc floatDesc = SphereDesc({0, 1.5f, 0}, 0.25f);
    floatDesc.useGravity = false;
    floatDesc.userValue = 31;
    const BodyId a = world.CreateBody(floatDesc);
    floatDesc.position = {0.6f, 1.5f, 0};
    floatDesc.userValue = 32;
    const BodyId b = world.CreateBody(floatDesc);
    ASSERT_EQ(CountEvents(RunFor(world, 0.1f), PhysicsEventType::TriggerEnter), 2);

    EXPECT_TRUE(world.DestroyBody(a));
    world.Simulate(Step);
    ASSERT_EQ(world.Events().size(), 1u);
    EXPECT_EQ(world.Events()[0].type, PhysicsEventType::TriggerExit);
    EXPECT_EQ(world.Events()[0].bodyB, a);
    EXPECT_EQ(world.Events()[0].userB, 31u);

    EXPECT_TRUE(world.DestroyBody(zone));
    world.Simulate(Step);
    ASSERT_EQ(world.Events().size(), 1u);
    EXPECT_EQ(world.Events()[0].type, PhysicsEventType::TriggerExit);
    EXPECT_EQ(world.Events()[0].bodyA, zone);
    EXPECT_EQ(world.Events()[0].bodyB, b);
}

TEST_F(PhysicsTriggers, TurningAPlatformIntoATriggerAndBack) {
    // A solid platform with a ball resting on it.
    const BodyId platform = world.CreateBody(BoxDesc({0, 1.5f, 0}, {1, 0.5f, 1}));
    const BodyId ball = world.CreateBody(SphereDesc({0, 2.25f, 0}, 0.25f));
    auto events = RunFor(world, 3.0f);
    ASSERT_EQ(CountEvents(events, PhysicsEventType::CollisionBegin), 1);
    ASSERT_TRUE(world.IsSleeping(ball));

    // Trigger on: the contact ends, the ball overlaps the trigger, falls through and leaves it.
    ASSERT_TRUE(world.SetTrigger(platform, true));
    EXPECT_TRUE(world.IsTrigger(platform));
    events = RunFor(world, 2.0f);
    const auto triggerEvents = TriggerEvents(events);
    EXPECT_EQ(CountEvents(events, PhysicsEventType::CollisionEnd), 1);
    ASSERT_EQ(triggerEvents.size(), 2u);
    EXPECT_EQ(triggerEvents[0].type, PhysicsEventType::TriggerEnter);
    EXPECT_EQ(triggerEvents[1].type, PhysicsEventType::TriggerExit);
    EXPECT_NEAR(world.GetPosition(ball).y, 0.25f, 0.02f) << "should rest on the ground below";

    // Trigger off while the ball is inside: exit at once, and then the platform is solid again.
    EXPECT_TRUE(world.SetPosition(ball, {0, 1.5f, 0}));
    events = RunFor(world, 0.05f);
    ASSERT_EQ(CountEvents(events, PhysicsEventType::TriggerEnter), 1);
    EXPECT_TRUE(world.SetPosition(ball, {0, 2.25f, 0}));
    EXPECT_TRUE(world.SetTrigger(platform, false));
    world.Simulate(Step);
    EXPECT_EQ(CountEvents(world.Events(), PhysicsEventType::TriggerExit), 1);
    events = RunFor(world, 1.0f);
    EXPECT_NEAR(world.GetPosition(ball).y, 2.25f, 0.02f) << "should rest on the platform again";
}

TEST_F(PhysicsTriggers, MovingTriggerPassesThroughZonesAndWalls) {
    // The trigger flag on the moving body: it overlaps both the zone and a solid wall without a push.
    BodyDesc zoneDesc = BoxDesc({0, 1.5f, 0}, {1, 0.5f, 1});
    zoneDesc.isTrigger = true;
    EXPECT_TRUE(world.CreateBody(zoneDesc).IsValid());
    BodyDesc desc = SphereDesc({3, 1.5f, 0}, 0.25f);
    desc.useGravity = false;
    const BodyId ball = world.CreateBody(desc);
    const BodyId wall = world.CreateBody(BoxDesc({-3, 1.5f, 0}, {0.1f, 1, 1}));
    EXPECT_TRUE(world.SetTrigger(ball, true));
    EXPECT_TRUE(world.SetLinearVelocity(ball, {-4, 0, 0}));

    auto events = RunFor(world, 2.0f);
    // Through the zone and through the wall: trigger/trigger and trigger/solid overlaps both count.
    EXPECT_EQ(CountEvents(events, PhysicsEventType::TriggerEnter), 2);
    EXPECT_EQ(CountEvents(events, PhysicsEventType::TriggerExit), 2);
    EXPECT_EQ(CountEvents(events, PhysicsEventType::CollisionBegin), 0);
    EXPECT_LT(world.GetPosition(ball).x, -4.0f);
    EXPECT_NEAR(world.GetLinearVelocity(ball).x, -4.0f, 1e-3f);
    const auto wallEvents = std::count_if(events.begin(), events.end(), [&](const PhysicsEvent& e) {
        return e.bodyA == ball && e.bodyB == wall;
    });
    EXPECT_EQ(wallEvents, 2);
}

TEST_F(PhysicsTriggers, KinematicTriggerSweepsOverRestingBox) {
    const BodyId box = world.CreateBody(BoxDesc({0, 0.25f, 0}, Vector3(0.25f), 1.0f));
    RunFor(world, 3.0f);
    ASSERT_TRUE(world.IsSleeping(box));
    // Clear of the ground: a kinematic trigger reports static bodies too.
    BodyDesc desc = BoxDesc({-3, 0.55f, 0}, Vector3(0.5f));
    desc.kinematic = true;
    desc.isTrigger = true;
    const BodyId sweeper = world.CreateBody(desc);

    std::vector<PhysicsEvent> events;
    for (int i = 1; i <= 60; ++i) {
        EXPECT_TRUE(world.MoveKinematic(sweeper, {-3.0f + i * 0.1f, 0.55f, 0}, Quaternion(1, 0, 0, 0)));
        world.Simulate(Step);
        events.insert(events.end(), world.Events().begin(), world.Events().end());
    }
    const auto triggerEvents = TriggerEvents(events);
    ASSERT_EQ(triggerEvents.size(), 2u);
    EXPECT_EQ(triggerEvents[0].type, PhysicsEventType::TriggerEnter);
    EXPECT_EQ(triggerEvents[0].bodyA, sweeper);
    EXPECT_EQ(triggerEvents[0].bodyB, box);
    EXPECT_EQ(triggerEvents[1].type, PhysicsEventType::TriggerExit);
    EXPECT_TRUE(math::Near(world.GetPosition(box), {0, 0.25f, 0}, 0.01f)) << "a trigger must not push";
}

}  // namespace
}  // namespace engine::test
