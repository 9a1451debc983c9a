// Bodies and stepping: creation and handles, gravity, the fixed step and its bound, time scale 0,
// sleeping, kinematic motion, forces and run-time changes of mass, kind and constraints.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine::test {
namespace {

using PhysicsMotion = PhysicsScene;

// Each case spoils a description that starts out valid, so a refusal points to the named change. A
// refusal has two halves: an invalid handle and an error that names CreateBody.
TEST(PhysicsBodies, BadDescriptionsAreRefusedWithAReason) {
    struct Case {
        const char* name;
        BodyDesc desc;
    };
    // Applies one change to a fresh 1 kg box. The base is dynamic, so a case that needs a static
    // body has to set the mass to 0 itself.
    auto with = [](auto change) {
        BodyDesc d = BoxDesc({0, 0, 0}, Vector3(0.5f), 1.0f);
        change(d);
        return d;
    };
    const Case cases[] = {
        {"negative mass", with([](BodyDesc& d) { d.mass = -1; })},
        {"layer 32", with([](BodyDesc& d) { d.layer = 32; })},
        {"flat box", with([](BodyDesc& d) { d.shape.halfExtents.y = 0; })},
        {"zero scale", with([](BodyDesc& d) { d.scale.z = 0; })},
        {"NaN position", with([](BodyDesc& d) { d.position.x = std::nanf(""); })},
        {"zero sphere", with([](BodyDesc& d) { d.shape = ShapeDesc::Sphere(0); })},
        {"dynamic mesh", with([](BodyDesc& d) {
             // The triangle itself is well formed and the mass stays 1 from the base box, so being
             // dynamic is all that is left to refuse.
             d.shape = ShapeDesc::Mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
         })},
        {"mesh index out of range", with([](BodyDesc& d) {
             // Mass 0 rules out the dynamic-mesh refusal. Three vertices allow indices 0 to 2, so
             // 3 is the first one out of range.
             d.mass = 0;
             d.shape = ShapeDesc::Mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3});
         })},
        {"mesh with a partial triangle", with([](BodyDesc& d) {
             // Static again, so that the index count decides: two indices do not make a triangle.
             d.mass = 0;
             d.shape = ShapeDesc::Mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1});
         })},
    };
    PhysicsWorld world;
    for (const Case& c : cases) {
        // A new capture per case keeps an error logged for an earlier description from satisfying
        // this one's check.
        LogCapture log;
        EXPECT_FALSE(world.CreateBody(c.desc).IsValid()) << c.name;
        EXPECT_TRUE(log.Contains("CreateBody", LogLevel::Error)) << c.name;
    }
    EXPECT_EQ(world.BodyCount(), 0);
}

// A slot index is used again after a destroy, so the index alone does not identify a body. Handles
// have to be compared and checked whole.
TEST(PhysicsBodies, StaleHandlesNeverReachANewBody) {
    PhysicsWorld world;
    const BodyId first = world.CreateBody(BoxDesc({1, 2, 3}, Vector3(0.5f)));
    ASSERT_TRUE(world.DestroyBody(first));
    const BodyId second = world.CreateBody(BoxDesc({4, 5, 6}, Vector3(0.5f)));
    EXPECT_EQ(second.index, first.index) << "the slot is reused";
    EXPECT_NE(second, first);
    EXPECT_FALSE(world.IsValid(first));
    EXPECT_TRUE(world.IsValid(second));

    LogCapture log;
    // A stale read logs an error and gives the zero vector, so a zero position is no proof that
    // the body exists.
    EXPECT_EQ(world.GetPosition(first), Vector3(0.0f));
    EXPECT_FALSE(world.SetPosition(first, {0, 0, 0}));
    EXPECT_FALSE(world.DestroyBody(first));
    EXPECT_FALSE(world.IsValid(BodyId{}));
    // One error each for the stale read, the stale move and the second destroy. IsValid is a plain
    // question and logs nothing, even for a default handle.
    EXPECT_EQ(log.ErrorCount(), 3);
    // Had the stale SetPosition gone by index alone, this body would now be at the origin.
    EXPECT_TRUE(math::Near(world.GetPosition(second), {4, 5, 6}));
    EXPECT_EQ(world.BodyCount(), 1);
}

TEST_F(PhysicsMotion, FallsUnderGravityAndKeepsShapeOffsetAndScale) {
    // The shape sits 1 m above the body's origin (scaled by 2); the origin is what is read back.
    BodyDesc desc = BoxDesc({0, 10, 0}, Vector3(0.5f), 1.0f);
    // Scale applies to offset and size alike: the centre is 0.5 * 2 = 1 m up and the half height
    // is 0.5 * 2 = 1 m, which puts the bottom of the box exactly at the body's origin.
    desc.shape.center = {0, 0.5f, 0};
    desc.scale = Vector3(2.0f);
    desc.rotation = math::FromEuler({0, 90, 0});
    const BodyId box = world.CreateBody(desc);
    EXPECT_TRUE(math::Near(world.GetPosition(box), {0, 10, 0}));
    EXPECT_TRUE(math::SameRotation(world.GetRotation(box), desc.rotation));

    BodyDesc floating = SphereDesc({5, 10, 0}, 0.5f);
    floating.useGravity = false;
    const BodyId balloon = world.CreateBody(floating);

    // 120 steps fall 9.81 * (120 * 121 / 2) / 120² = 4.946 m against 4.905 m for g/2. The 4.1 cm
    // between them is why the height check below needs a tolerance of 0.05.
    RunFor(world, 1.0f);
    // Semi-implicit Euler on 1/120 s steps: within a few centimetres of 10 - g/2.
    EXPECT_NEAR(world.GetPosition(box).y, 10.0f - 0.5f * 9.81f, 0.05f);
    // This tight a tolerance also requires the body to be practically free of drag: a drag of 0.01
    // would already cost about 0.05 m/s.
    EXPECT_NEAR(world.GetLinearVelocity(box).y, -9.81f, 0.01f);
    EXPECT_TRUE(math::Near(world.GetPosition(balloon), {5, 10, 0}));

    // Landed: the scaled shape (2 m tall) rests on the ground with its bottom at the origin.
    RunFor(world, 3.0f);
    EXPECT_NEAR(world.GetPosition(box).y, 0.0f, 0.02f);
}

TEST_F(PhysicsMotion, TimeScaleZeroStopsEverything) {
    const BodyId ball = world.CreateBody(SphereDesc({0, 5, 0}, 0.25f));
    EXPECT_TRUE(world.SetLinearVelocity(ball, {3, 0, 0}));
    // One real step first, so that the frozen state compared below has a speed in x and y and a
    // step count above zero.
    world.Simulate(Step);
    const Vector3 position = world.GetPosition(ball);
    const Vector3 velocity = world.GetLinearVelocity(ball);
    const uint64_t steps = world.StepCount();
    int callbacks = 0;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(world.Simulate(0.0f, [&](std::span<const PhysicsEvent>) { ++callbacks; }), 0);
        // Negative time must not be booked as a debt. These calls add up to -20 s, which would
        // swallow the single step expected at the end.
        EXPECT_EQ(world.Simulate(-0.1f), 0);
    }
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(world.StepCount(), steps);
    // Compared exactly, without a tolerance: no step ran, so not even rounding may change the
    // state.
    EXPECT_EQ(world.GetPosition(ball), position);
    EXPECT_EQ(world.GetLinearVelocity(ball), velocity);
    EXPECT_TRUE(world.Events().empty());
    // And it carries on afterwards.
    EXPECT_EQ(world.Simulate(Step), 1);
    EXPECT_GT(world.GetPosition(ball).x, position.x);
}

TEST_F(PhysicsMotion, TimeAccumulatesIntoFixedStepsUpToTheBound) {
    const BodyId ball = world.CreateBody(SphereDesc({0, 50, 0}, 0.25f));
    // Half a step does nothing yet; the second half completes it.
    EXPECT_EQ(world.Simulate(Step * 0.5f), 0);
    EXPECT_EQ(world.GetLinearVelocity(ball).y, 0.0f);
    EXPECT_EQ(world.Simulate(Step * 0.5f), 1);
    // A frame of 2.5 steps runs 2 and keeps the half.
    EXPECT_EQ(world.Simulate(Step * 2.5f), 2);
    EXPECT_EQ(world.Simulate(Step * 0.5f), 1);
    // In steps, the time held goes 0.5 (runs 0), 1.0 (runs 1), 2.5 (runs 2, keeps 0.5), 1.0 (runs
    // 1): four in all.
    EXPECT_EQ(world.StepCount(), 4u);

    // A long stall runs only maxSubSteps (8) steps; the rest of the time is dropped, not owed.
    const float before = world.GetLinearVelocity(ball).y;
    // One second holds 120 steps, of which 8 run and 112 are dropped. The speed gained is
    // therefore 9.81 * 8 / 120 = 0.654 m/s.
    EXPECT_EQ(world.Simulate(1.0f), 8);
    EXPECT_NEAR(world.GetLinearVelocity(ball).y - before, -9.81f * 8 * Step, 1e-3f);
    // Shows that the time was dropped: if it were still owed, this call would run up to the bound
    // again.
    EXPECT_EQ(world.Simulate(Step), 1);
    world.SetMaxSubSteps(3);
    EXPECT_EQ(world.Simulate(1.0f), 3);
}

TEST_F(PhysicsMotion, RestingBodyFallsAsleepAndWakes) {
    const BodyId box = world.CreateBody(BoxDesc({0, 0.25f, 0}, Vector3(0.25f), 1.0f));
    EXPECT_FALSE(world.IsSleeping(box));
    RunFor(world, 3.0f);
    ASSERT_TRUE(world.IsSleeping(box));
    EXPECT_FALSE(world.IsSleeping(ground)) << "static bodies are not said to sleep";

    ASSERT_TRUE(world.WakeUp(box));
    EXPECT_FALSE(world.IsSleeping(box));
    // Sleep takes effect at once, without the still time a body otherwise needs. AddForce below
    // likewise wakes the box before any step has run.
    ASSERT_TRUE(world.Sleep(box));
    EXPECT_TRUE(world.IsSleeping(box));
    EXPECT_TRUE(world.AddForce(box, {0, 0, 1}));
    EXPECT_FALSE(world.IsSleeping(box));

    // A ball rolling into a sleeping box wakes it and moves it.
    RunFor(world, 3.0f);
    ASSERT_TRUE(world.IsSleeping(box));
    // The gap between ball and box is about 2.5 m, which takes some 0.42 s at 6 m/s. A run of 0.6
    // s covers the hit and is short enough to find the box still awake.
    const BodyId ball = world.CreateBody(SphereDesc({-3, 0.25f, 0}, 0.25f, 5.0f));
    EXPECT_TRUE(world.SetLinearVelocity(ball, {6, 0, 0}));
    RunFor(world, 0.6f);
    EXPECT_FALSE(world.IsSleeping(box));
    EXPECT_GT(world.GetPosition(box).x, 0.1f);
}

TEST_F(PhysicsMotion, RemovingTheSupportWakesWhatRestsOnIt) {
    // A box described without a mass is static. The shelf's top is at 2.1 m, so the box below
    // starts right on it, with its centre 0.25 m higher.
    const BodyId shelf = world.CreateBody(BoxDesc({0, 2, 0}, {1, 0.1f, 1}));
    const BodyId box = world.CreateBody(BoxDesc({0, 2.35f, 0}, Vector3(0.25f), 1.0f));
    RunFor(world, 3.0f);
    ASSERT_TRUE(world.IsSleeping(box));
    // A sleeping body is not moved by gravity, so unless the destroy wakes it the box would hang
    // at 2.35 m. The 2.1 m drop takes about 0.65 s, within the second that follows.
    EXPECT_TRUE(world.DestroyBody(shelf));
    RunFor(world, 1.0f);
    EXPECT_NEAR(world.GetPosition(box).y, 0.25f, 0.02f);
}

TEST_F(PhysicsMotion, KinematicBodyFollowsItsMovesAndPushes) {
    BodyDesc desc = BoxDesc({-3, 0.5f, 0}, Vector3(0.5f));
    desc.kinematic = true;
    const BodyId pusher = world.CreateBody(desc);
    const BodyId box = world.CreateBody(BoxDesc({0, 0.25f, 0}, Vector3(0.25f), 1.0f));
    RunFor(world, 0.5f);
    EXPECT_TRUE(math::Near(world.GetPosition(pusher), {-3, 0.5f, 0})) << "no gravity on kinematic bodies";

    // One move spread over the two steps of a frame: half way after the first, there after the second.
    std::vector<float> xs;
    // Only sets a target. The steps of the next Simulate call share the way to it, so how fast the
    // body moves depends on how many steps that call runs.
    EXPECT_TRUE(world.MoveKinematic(pusher, {-2.9f, 0.5f, 0}, Quaternion(1, 0, 0, 0)));
    EXPECT_TRUE(math::Near(world.GetPosition(pusher), {-3, 0.5f, 0})) << "moves only when stepped";
    // The callback runs after each step, which makes it the place to see the half-way position;
    // after Simulate returns only the end position can be read.
    world.Simulate(2 * Step,
                   [&](std::span<const PhysicsEvent>) { xs.push_back(world.GetPosition(pusher).x); });
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(xs[0], -2.95f, 1e-4f);
    EXPECT_NEAR(xs[1], -2.9f, 1e-4f);
    // The velocity comes from the motion of one step: 0.05 m in 1/120 s is 6 m/s.
    EXPECT_NEAR(world.GetLinearVelocity(pusher).x, 0.05f / Step, 1e-2f);

    // Driven at 2 m/s through the box's place: the box is shoved ahead of it.
    Vector3 at = world.GetPosition(pusher);
    for (int i = 0; i < 120; ++i) {
        at.x += 2.0f * Step;
        EXPECT_TRUE(world.MoveKinematic(pusher, at, Quaternion(1, 0, 0, 0)));
        world.Simulate(Step);
    }
    // 120 moves of 2/120 m add 2 m to the starting -2.9.
    EXPECT_NEAR(world.GetPosition(pusher).x, -0.9f, 1e-3f);
    EXPECT_GT(world.GetPosition(box).x, -0.9f + 0.5f + 0.2f);

    // Teleports carry no velocity; moving a dynamic body this way is refused.
    EXPECT_TRUE(world.SetPosition(pusher, {-10, 0.5f, 0}));
    // A step has to pass before the velocity is read. Taken as a move, the 9.1 m jump would show
    // up as more than 1000 m/s.
    world.Simulate(Step);
    EXPECT_NEAR(glm::length(world.GetLinearVelocity(pusher)), 0.0f, 1e-4f);
    LogCapture log;
    EXPECT_FALSE(world.MoveKinematic(box, {0, 0, 0}, Quaternion(1, 0, 0, 0)));
    EXPECT_EQ(log.ErrorCount(), 1);
}

TEST_F(PhysicsMotion, SteeredBallReleasedKeepsItsSpeed) {
    BodyDesc desc = SphereDesc({0, 0.25f, 0}, 0.25f);
    desc.kinematic = true;
    const BodyId ball = world.CreateBody(desc);
    Vector3 at = world.GetPosition(ball);
    for (int i = 0; i < 30; ++i) {
        at.z += 8.0f * Step;
        EXPECT_TRUE(world.MoveKinematic(ball, at, Quaternion(1, 0, 0, 0)));
        world.Simulate(Step);
    }
    // The release hands the velocity of the last kinematic step to the dynamic body: 8/120 m per
    // step is 8 m/s. No SetLinearVelocity is needed.
    ASSERT_TRUE(world.SetKinematic(ball, false));
    EXPECT_FALSE(world.IsKinematic(ball));
    EXPECT_NEAR(world.GetLinearVelocity(ball).z, 8.0f, 1e-2f);
    const float z = world.GetPosition(ball).z;
    // At 8 m/s the ball covers 2 m in this time; asking for 1.5 m leaves room for contact with the
    // ground.
    RunFor(world, 0.25f);
    EXPECT_GT(world.GetPosition(ball).z, z + 1.5f);
}

TEST_F(PhysicsMotion, MassAndKindChangeAtRunTime) {
    const BodyId box = world.CreateBody(BoxDesc({0, 5, 0}, Vector3(0.25f)));
    RunFor(world, 0.2f);
    EXPECT_NEAR(world.GetPosition(box).y, 5.0f, 1e-5f) << "static";
    // Mass decides the kind: above 0 the static body turns dynamic in place, and 0 turns it back
    // further down.
    ASSERT_TRUE(world.SetMass(box, 2.0f));
    EXPECT_EQ(world.GetMass(box), 2.0f);
    RunFor(world, 0.5f);
    EXPECT_LT(world.GetPosition(box).y, 4.0f) << "dynamic now";
    ASSERT_TRUE(world.SetKinematic(box, true));
    const float y = world.GetPosition(box).y;
    RunFor(world, 0.5f);
    EXPECT_NEAR(world.GetPosition(box).y, y, 1e-5f) << "kinematic holds still";
    ASSERT_TRUE(world.SetKinematic(box, false));
    // No step runs between the release and the mass change, so the box has no time to fall and the
    // same y still holds.
    ASSERT_TRUE(world.SetMass(box, 0.0f));
    RunFor(world, 0.5f);
    EXPECT_NEAR(world.GetPosition(box).y, y, 1e-5f) << "static again";

    // A mesh never becomes dynamic.
    BodyDesc meshDesc;
    meshDesc.shape = ShapeDesc::Mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1});
    const BodyId mesh = world.CreateBody(meshDesc);
    LogCapture log;
    EXPECT_FALSE(world.SetMass(mesh, 1.0f));
    EXPECT_EQ(log.ErrorCount(), 1);
}

TEST_F(PhysicsMotion, ForceModesScaleByMassAndStep) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one step, for 4 units on a 2 kg body
    };
    // Only Force and Impulse divide by the mass, and only Force and Acceleration multiply by the
    // step. The speeds are about 0.017, 0.033, 2 and 4 m/s.
    const Case cases[] = {
        {ForceMode::Force, 4.0f / 2.0f * Step},
        {ForceMode::Acceleration, 4.0f * Step},
        {ForceMode::Impulse, 4.0f / 2.0f},
        {ForceMode::VelocityChange, 4.0f},
    };
    for (const Case& c : cases) {
        // A world of its own, without ground or gravity, so that the push alone accounts for the
        // speed.
        PhysicsWorld w;
        BodyDesc desc = SphereDesc({0, 0, 0}, 0.5f, 2.0f);
        desc.useGravity = false;
        const BodyId ball = w.CreateBody(desc);
        ASSERT_TRUE(w.AddForce(ball, {4, 0, 0}, c.mode));
        w.Simulate(Step);
        EXPECT_NEAR(w.GetLinearVelocity(ball).x, c.expectedSpeed, 1e-4f) << int(c.mode);
        // Forces last one step only.
        w.Simulate(Step);
        // A force that stayed on would double the speed, to 0.033 m/s in the Force case, far
        // outside the tolerance.
        EXPECT_NEAR(w.GetLinearVelocity(ball).x, c.expectedSpeed, 1e-4f) << int(c.mode);
    }
    // Off-centre pushes spin; torque in velocity-change mode sets the spin directly.
    PhysicsWorld w;
    BodyDesc desc = BoxDesc({0, 0, 0}, Vector3(0.5f), 1.0f);
    desc.useGravity = false;
    desc.angularDrag = 0.0f;
    const BodyId box = w.CreateBody(desc);
    // The force comes first, then the world point. An impulse of 1 along Z at 1 m along X turns
    // the box about -Y, hence the absolute value in the check.
    EXPECT_TRUE(w.AddForceAtPosition(box, {0, 0, 1}, {1, 0, 0}, ForceMode::Impulse));
    w.Simulate(Step);
    EXPECT_GT(std::abs(w.GetAngularVelocity(box).y), 0.5f);
    // Clears the spin left by the impulse, so that the torque's 3 rad/s is measured from zero.
    EXPECT_TRUE(w.SetAngularVelocity(box, Vector3(0.0f)));
    EXPECT_TRUE(w.AddTorque(box, {0, 3, 0}, ForceMode::VelocityChange));
    w.Simulate(Step);
    EXPECT_NEAR(w.GetAngularVelocity(box).y, 3.0f, 1e-3f);
    // Static bodies take no force.
    LogCapture log;
    EXPECT_FALSE(world.AddForce(ground, {1, 0, 0}));
}

TEST_F(PhysicsMotion, AxisLocksAndDrag) {
    BodyDesc desc = SphereDesc({0, 3, 0}, 0.25f);
    desc.freezePosition.y = true;
    desc.linearDrag = 0.0f;
    const BodyId locked = world.CreateBody(desc);
    // The lock has to hold against this upward speed as well as against gravity, while X stays
    // free.
    EXPECT_TRUE(world.SetLinearVelocity(locked, {1, 1, 0}));
    RunFor(world, 1.0f);
    EXPECT_NEAR(world.GetPosition(locked).y, 3.0f, 1e-4f) << "no fall with Y frozen";
    EXPECT_NEAR(world.GetPosition(locked).x, 1.0f, 1e-3f);

    // Drag 1 halves the speed in about ln 2 seconds; no drag keeps it.
    BodyDesc dragDesc = SphereDesc({0, 10, 5}, 0.25f);
    dragDesc.useGravity = false;
    dragDesc.linearDrag = 1.0f;
    const BodyId dragged = world.CreateBody(dragDesc);
    EXPECT_TRUE(world.SetLinearVelocity(dragged, {0, 0, 4}));
    // Speed decays as e^(-t): after 0.7 s, 4 * 0.497 is about 1.99 m/s.
    RunFor(world, 0.7f);
    EXPECT_NEAR(world.GetLinearVelocity(dragged).z, 2.0f, 0.1f);
    EXPECT_TRUE(world.SetDrag(dragged, 0.0f, 0.0f));
    const float speed = world.GetLinearVelocity(dragged).z;
    RunFor(world, 0.5f);
    EXPECT_NEAR(world.GetLinearVelocity(dragged).z, speed, 1e-4f);

    // Locks changed later take hold at once.
    EXPECT_TRUE(world.SetAxisLocks(locked, AxisLock{}, AxisLock{}));
    // With both locks empty gravity acts again; half a second is enough to fall about 1.2 m.
    RunFor(world, 0.5f);
    EXPECT_LT(world.GetPosition(locked).y, 3.0f);
}

}  // namespace
}  // namespace engine::test
