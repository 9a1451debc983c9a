// Collision begin/end events: when they come, what they carry, and the layer matrix that suppresses them.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine::test {
namespace {

using PhysicsCollisions = PhysicsScene;

TEST_F(PhysicsCollisions, LandingSphereBeginsOnceWithContactAndImpactVelocity) {
    BodyDesc desc = SphereDesc({0, 2.0f, 0}, 0.25f);
    desc.userValue = 42;
    const BodyId ball = world.CreateBody(desc);
    EXPECT_TRUE(world.SetUserValue(ground, 7));

    std::vector<PhysicsEvent> begins;
    float impactSpeed = 0.0f;
    for (int i = 0; i < 360; ++i) {
        const float speed = -world.GetLinearVelocity(ball).y;
        world.Simulate(Step);
        for (const PhysicsEvent& e : world.Events()) {
            ASSERT_NE(e.type, PhysicsEventType::CollisionEnd) << "a resting contact must not end";
            if (e.type == PhysicsEventType::CollisionBegin) {
                begins.push_back(e);
                impactSpeed = speed;
            }
        }
    }
    ASSERT_EQ(begins.size(), 1u);
    const PhysicsEvent& e = begins[0];
    // The ground was made first, so it is body A.
    EXPECT_EQ(e.bodyA, ground);
    EXPECT_EQ(e.bodyB, ball);
    EXPECT_EQ(e.userA, 7u);
    EXPECT_EQ(e.userB, 42u);
    ASSERT_GE(e.contactCount, 1);
    for (int i = 0; i < e.contactCount; ++i) {
        const ContactPoint& c = e.contacts[size_t(i)];
        EXPECT_NEAR(c.point.x, 0.0f, 0.01f);
        EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
        EXPECT_NEAR(c.point.z, 0.0f, 0.01f);
        // From B (the ball) towards A (the ground).
        EXPECT_TRUE(math::Near(c.normal, {0, -1, 0}, 1e-3f))
            << c.normal.x << " " << c.normal.y << " " << c.normal.z;
        EXPECT_LE(c.separation, 0.01f);
    }
    // Ground minus falling ball: the ball comes down at about sqrt(2 g h).
    EXPECT_GT(impactSpeed, 5.0f);
    EXPECT_NEAR(e.relativeVelocity.y, impactSpeed, 0.3f);
    EXPECT_NEAR(e.relativeVelocity.x, 0.0f, 1e-3f);
    EXPECT_NEAR(world.GetPosition(ball).y, 0.25f, 0.02f);
}

TEST_F(PhysicsCollisions, ContactEndsWhenSeparatedOrDestroyed) {
    const BodyId a = world.CreateBody(BoxDesc({-2, 0.25f, 0}, Vector3(0.25f), 1.0f));
    BodyDesc bDesc = BoxDesc({2, 0.25f, 0}, Vector3(0.25f), 1.0f);
    bDesc.userValue = 99;
    const BodyId b = world.CreateBody(bDesc);
    auto settled = RunFor(world, 0.5f);
    ASSERT_EQ(CountEvents(settled, PhysicsEventType::CollisionBegin), 2);

    // Lifted clear of the ground: the contact ends on the next step.
    EXPECT_TRUE(world.SetPosition(a, {-2, 3.0f, 0}));
    world.Simulate(Step);
    ASSERT_EQ(world.Events().size(), 1u);
    EXPECT_EQ(world.Events()[0].type, PhysicsEventType::CollisionEnd);
    EXPECT_EQ(world.Events()[0].bodyB, a);

    // Destroyed: its end event still names it and carries its user value.
    EXPECT_TRUE(world.DestroyBody(b));
    world.Simulate(Step);
    ASSERT_EQ(world.Events().size(), 1u);
    const PhysicsEvent& e = world.Events()[0];
    EXPECT_EQ(e.type, PhysicsEventType::CollisionEnd);
    EXPECT_EQ(e.bodyA, ground);
    EXPECT_EQ(e.bodyB, b);
    EXPECT_EQ(e.userB, 99u);
    EXPECT_FALSE(world.IsValid(b));
}

// The ground touches every box: its pairs come and go in any order and each still ends exactly once, in key
// order, with the values of its boxes, also when the ground itself goes.
TEST_F(PhysicsCollisions, AGroundUnderManyBodiesEndsEachContactOnce) {
    constexpr int Count = 10;
    std::vector<BodyId> boxes;
    for (int i = 0; i < Count; ++i) {
        BodyDesc desc = BoxDesc({i * 1.0f - 5, 0.25f, 0}, Vector3(0.25f), 1.0f);
        desc.userValue = 100 + uint64_t(i);
        boxes.push_back(world.CreateBody(desc));
    }
    const auto settled = RunFor(world, 3.0f);
    ASSERT_EQ(CountEvents(settled, PhysicsEventType::CollisionBegin), Count);
    ASSERT_TRUE(world.IsSleeping(boxes[4]));

    auto endsWithGround = [&](std::vector<int> expected) {
        std::vector<int> ended;
        for (const PhysicsEvent& e : world.Events()) {
            EXPECT_EQ(e.type, PhysicsEventType::CollisionEnd);
            EXPECT_EQ(e.bodyA, ground);
            const auto it = std::find(boxes.begin(), boxes.end(), e.bodyB);
            ASSERT_NE(it, boxes.end());
            EXPECT_EQ(e.userB, 100 + uint64_t(it - boxes.begin()));
            ended.push_back(int(it - boxes.begin()));
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ended, expected);  // body ids grow with i, so key order is box order
    };
    // Destroyed from the middle and the ends of the ground's list, and one lifted away.
    for (const int i : {0, 5, 9, 3}) EXPECT_TRUE(world.DestroyBody(boxes[size_t(i)]));
    EXPECT_TRUE(world.SetPosition(boxes[7], {2, 10, 0}));
    world.Simulate(Step);
    endsWithGround({0, 3, 5, 7, 9});
    const auto landed = RunFor(world, 2.0f);  // box 7 falls back
    EXPECT_EQ(CountEvents(landed, PhysicsEventType::CollisionBegin), 1);
    EXPECT_EQ(CountEvents(landed, PhysicsEventType::CollisionEnd), 0);
    EXPECT_TRUE(world.SetPosition(boxes[7], {2, 10, 0}));
    world.Simulate(Step);
    endsWithGround({7});

    // The ground goes: the boxes still resting on it wake, and each contact ends once.
    EXPECT_TRUE(world.DestroyBody(ground));
    world.Simulate(Step);
    endsWithGround({1, 2, 4, 6, 8});
    for (const int i : {1, 2, 4, 6, 8}) EXPECT_FALSE(world.IsSleeping(boxes[size_t(i)]));
    const auto after = RunFor(world, 0.5f);
    EXPECT_EQ(CountEvents(after, PhysicsEventType::CollisionEnd), 0);
}

TEST_F(PhysicsCollisions, StepCallbackGetsEachStepsEventsInOrder) {
    // Two balls at heights that land on different steps of one Simulate call.
    EXPECT_TRUE(world.CreateBody(SphereDesc({0, 0.25f, 0}, 0.25f)).IsValid());
    EXPECT_TRUE(world.CreateBody(SphereDesc({2, 0.6f, 0}, 0.25f)).IsValid());
    world.SetMaxSubSteps(60);
    std::vector<int> beginsPerStep;
    const int steps = world.Simulate(0.5f, [&](std::span<const PhysicsEvent> events) {
        int begins = 0;
        for (const PhysicsEvent& e : events) begins += e.type == PhysicsEventType::CollisionBegin;
        beginsPerStep.push_back(begins);
    });
    ASSERT_EQ(steps, 60);
    ASSERT_EQ(beginsPerStep.size(), 60u);
    // The first ball touches at once, the second some steps later.
    EXPECT_EQ(beginsPerStep[0], 1);
    const auto second = std::find(beginsPerStep.begin() + 1, beginsPerStep.end(), 1);
    ASSERT_NE(second, beginsPerStep.end());
    EXPECT_GT(second - beginsPerStep.begin(), 3);
    EXPECT_EQ(CountEvents(world.Events(), PhysicsEventType::CollisionBegin), 2);
}

TEST_F(PhysicsCollisions, LayerMatrixLetsBodiesPassAndCanBeChangedAtRunTime) {
    EXPECT_TRUE(world.SetLayer(ground, 6));
    BodyDesc desc = SphereDesc({0, 1.0f, 0}, 0.25f);
    desc.layer = 5;
    const BodyId ball = world.CreateBody(desc);
    world.SetLayerCollision(5, 6, false);
    EXPECT_FALSE(world.GetLayerCollision(6, 5));
    EXPECT_TRUE(world.GetLayerCollision(5, 5));

    auto events = RunFor(world, 1.0f);
    EXPECT_TRUE(events.empty());
    EXPECT_LT(world.GetPosition(ball).y, -1.0f) << "should have fallen through the ground";

    // Moved to a layer that collides: it lands.
    EXPECT_TRUE(world.SetPose(ball, {0, 1.0f, 0}, Quaternion(1, 0, 0, 0)));
    EXPECT_TRUE(world.SetLinearVelocity(ball, Vector3(0.0f)));
    EXPECT_TRUE(world.SetLayer(ball, 0));
    events = RunFor(world, 1.0f);
    EXPECT_EQ(CountEvents(events, PhysicsEventType::CollisionBegin), 1);
    EXPECT_NEAR(world.GetPosition(ball).y, 0.25f, 0.02f);

    // The matrix changed under a resting body: it drops through.
    EXPECT_TRUE(world.SetLayer(ball, 5));
    events = RunFor(world, 0.5f);
    EXPECT_EQ(CountEvents(events, PhysicsEventType::CollisionEnd), 1);
    EXPECT_LT(world.GetPosition(ball).y, 0.0f);
}

TEST_F(PhysicsCollisions, BadLayersAreRefused) {
    LogCapture log;
    world.SetLayerCollision(0, 32, false);
    EXPECT_FALSE(world.SetLayer(ground, -1));
    EXPECT_EQ(world.GetLayer(ground), 0);
    EXPECT_TRUE(world.GetLayerCollision(0, 31));
    EXPECT_EQ(log.ErrorCount(), 2);
}

}  // namespace
}  // namespace engine::test
