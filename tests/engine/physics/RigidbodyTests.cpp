// Rigidbody through the components: bodies made, changed and dropped as components come and go, Transforms
// moved by code reaching the bodies, kinematic pushes, and time scale 0.
#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsSceneSupport.h"

namespace physicsscene {
namespace {

TEST_F(PhysicsSceneTest, RigidbodyComingAndGoingSwitchesTheBodyBetweenStaticAndDynamic) {
    GameObject& box = Box("Box", {0, 5, 0}, {1, 1, 1});
    auto* collider = box.GetComponent<engine::Collider>();
    const int bodies = module.physics().BodyCount();
    Run(0.5f);
    EXPECT_EQ(box.transform().position().y, 5.0f) << "static without a Rigidbody";

    auto& rigidbody = box.AddComponent<engine::Rigidbody>();
    EXPECT_EQ(rigidbody.collider(), collider);
    EXPECT_EQ(collider->attachedRigidbody(), &rigidbody);
    rigidbody.SetVelocity({0, 2, 0});
    EXPECT_FLOAT_EQ(rigidbody.velocity().y, 2.0f) << "dynamic at once";
    Run(0.5f);
    EXPECT_LT(box.transform().position().y, 5.0f);
    EXPECT_EQ(module.physics().BodyCount(), bodies) << "the body was made again, not doubled";

    rigidbody.SetEnabled(false);
    EXPECT_EQ(rigidbody.velocity(), Vector3(0)) << "no body of its own while disabled";
    const float stopped = box.transform().position().y;
    Run(0.5f);
    EXPECT_EQ(box.transform().position().y, stopped) << "static again";

    engine::Destroy(*collider);
    world.Frame(1 / 60.0f);
    EXPECT_EQ(module.physics().BodyCount(), bodies - 1);
    EXPECT_EQ(module.ColliderCount(), bodies - 1);
}

TEST_F(PhysicsSceneTest, RigidbodyWithoutBodyDoesNothingAndReadsZero) {
    GameObject& loose = world.CreateObject("Loose");
    auto& rigidbody = loose.AddComponent<engine::Rigidbody>();
    rigidbody.SetVelocity({1, 2, 3});
    rigidbody.AddForce({0, 100, 0}, engine::ForceMode::Impulse);
    EXPECT_EQ(rigidbody.velocity(), Vector3(0));
    EXPECT_EQ(rigidbody.angularVelocity(), Vector3(0));
    EXPECT_EQ(rigidbody.collider(), nullptr);
    EXPECT_FALSE(rigidbody.IsSleeping());
    Run(0.2f);
    EXPECT_EQ(loose.transform().position(), Vector3(0));

    engine::LogCapture log;
    rigidbody.SetMass(-1);
    EXPECT_FLOAT_EQ(rigidbody.mass(), 1.0f);
    EXPECT_EQ(log.ErrorCount(), 1);
}

TEST_F(PhysicsSceneTest, TransformsMovedByCodeReachTheBodies) {
    GameObject& wall = Box("Wall", {5, 1, 0}, {0.2f, 2, 2});
    GameObject& box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Run(0.3f);

    // A dynamic body placed by code is teleported and keeps falling from there.
    box.transform().SetPosition({0, 4, 0});
    world.Frame(1 / 60.0f);
    EXPECT_GT(box.transform().position().y, 3.9f);
    EXPECT_LT(box.transform().position().y, 4.0f);

    // A static one moved by code is where its Transform says: the box lands on the moved wall.
    wall.transform().SetPosition({0, 1, 0});
    wall.GetComponent<engine::BoxCollider>()->size = {3, 3, 3};  // shape fields are read again too
    Run(2.0f);
    EXPECT_NEAR(box.transform().position().y, 3.0f, 0.03f);
}

// Moves the wall as soon as its object touches something: from inside a step, with more steps to come.
class WallMover : public engine::Component {
public:
    engine::Ref<GameObject> wall;
    void OnCollisionEnter(const engine::Collision&) override {
        if (GameObject* target = wall.get()) target->transform().SetPosition({0, 1, 3});
    }
};

TEST_F(PhysicsSceneTest, PlacementsChangedDuringTheStepsReachTheBodies) {
    GameObject& wall = Box("Wall", {5, 1, 0}, {0.2f, 2, 2});
    GameObject& ball = Begin("Ball", {0, 0.51f, 0});
    ball.AddComponent<engine::SphereCollider>().radius = 0.5f;
    ball.AddComponent<WallMover>().wall = &wall;
    Finish(ball, 1);

    // Eight steps in one update: the ball lands in one of the first and is written back in the later ones.
    world.Frame(1 / 15.0f);
    ASSERT_EQ(wall.transform().position(), Vector3(0, 1, 3));
    world.Frame(1 / 60.0f);
    const engine::BodyId body = wall.GetComponent<engine::BoxCollider>()->body();
    EXPECT_EQ(module.physics().GetPosition(body), Vector3(0, 1, 3));
}

TEST_F(PhysicsSceneTest, ACollidersBodyFollowsAParentMovedByPhysics) {
    GameObject& parent = Box("Parent", {0, 3, 0}, {1, 1, 1}, 1);
    GameObject& child = Begin("Sensor", {0, 4, 0});
    child.AddComponent<engine::BoxCollider>().SetTrigger(true);
    child.transform().SetParent(&parent.transform());
    Finish(child, 0);

    Run(3.0f);  // the parent falls and comes to rest; its sensor comes along
    ASSERT_LT(child.transform().position().y, 2.0f);
    const Vector3 body = module.physics().GetPosition(child.GetComponent<engine::BoxCollider>()->body());
    EXPECT_NEAR(glm::distance(body, child.transform().position()), 0.0f, 1e-4f);
}

TEST_F(PhysicsSceneTest, ChangesToARestingBodyReachIt) {
    GameObject& box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Run(3.0f);
    auto* collider = box.GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(module.physics().IsSleeping(collider->body()));

    box.SetLayer(engine::Physics::IgnoreRaycastLayer);
    world.Frame(1 / 60.0f);
    EXPECT_EQ(module.physics().GetLayer(collider->body()), engine::Physics::IgnoreRaycastLayer);

    Run(3.0f);
    ASSERT_TRUE(module.physics().IsSleeping(collider->body()));
    const engine::BodyId before = collider->body();
    collider->size = {1, 2, 1};
    world.Frame(1 / 60.0f);
    EXPECT_NE(collider->body(), before);  // made again with its new shape
}

TEST_F(PhysicsSceneTest, KinematicBodyPushesWhatItMeets) {
    GameObject& pusher = Box("Pusher", {-2, 0.5f, 0}, {0.5f, 1, 2}, 1);
    auto& rigidbody = *pusher.GetComponent<engine::Rigidbody>();
    rigidbody.SetKinematic(true);
    rigidbody.useGravity = false;
    GameObject& box = Box("Box", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, 1);
    GameObject& slider = Box("Slider", {2, 0.25f, 3}, {0.5f, 0.5f, 0.5f}, 1);
    Run(0.2f);

    // Moved through MovePosition and by setting its Transform: both sweep the box along.
    for (int frame = 1; frame <= 60; ++frame) {
        rigidbody.MovePosition({-2 + frame * 0.05f, 0.5f, 0});
        world.Frame(1 / 60.0f);
    }
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f) << "the Transform follows the move";
    EXPECT_GT(box.transform().position().x, 1.2f);
    pusher.transform().SetPosition({1, 0.5f, 3});
    Run(0.2f);
    for (int frame = 1; frame <= 60; ++frame) {
        pusher.transform().SetPosition({1 + frame * 0.05f, 0.5f, 3});
        world.Frame(1 / 60.0f);
        if (frame == 30) {
            EXPECT_NEAR(rigidbody.velocity().x, 3.0f, 0.01f) << "moved, not teleported";
        }
    }
    EXPECT_GT(slider.transform().position().x, 3.2f);
}

TEST_F(PhysicsSceneTest, TimeScaleZeroFreezesEverything) {
    GameObject& box = Box("Box", {0, 5, 0}, {1, 1, 1}, 1);
    Run(0.2f);
    const Vector3 before = box.transform().position();
    engine::Time::SetTimeScale(0);
    Run(1.0f);
    EXPECT_EQ(box.transform().position(), before);
    engine::Time::SetTimeScale(1);
    Run(0.2f);
    EXPECT_LT(box.transform().position().y, before.y - 0.1f);
}

}  // namespace
}  // namespace physicsscene
