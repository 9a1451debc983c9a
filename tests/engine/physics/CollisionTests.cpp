// Collisions through the components: both objects hear of a touch once, each seeing the other.
#include "tests/engine/physics/PhysicsSceneSupport.h"

namespace physicsscene {
namespace {

TEST_F(PhysicsSceneTest, BallRollingIntoBoxTellsBothObjects) {
    GameObject& ball = Ball("Ball", {0, 0.25f, 0}, 0.25f);
    GameObject& box = Box("Box", {3, 0.5f, 0}, {1, 1, 1}, 1);
    auto& ballProbe = ball.AddComponent<Probe>();
    auto& boxProbe = box.AddComponent<Probe>();
    auto& deaf = box.AddComponent<Probe>();
    deaf.SetEnabled(false);  // disabled components hear nothing
    ball.GetComponent<engine::Rigidbody>()->SetVelocity({4, 0, 0});

    Run(1.5f);

    // Every touch is told to both sides (the two may part and touch again as they roll on).
    ASSERT_FALSE(ballProbe.CallsAbout("Box").empty());
    EXPECT_EQ(ballProbe.CallsAbout("Box").size(), boxProbe.CallsAbout("Ball").size());
    EXPECT_TRUE(deaf.calls.empty());

    const engine::Collision* seenByBall = ballProbe.With("Box");
    const engine::Collision* seenByBox = boxProbe.With("Ball");
    ASSERT_TRUE(seenByBall && seenByBox);
    EXPECT_EQ(seenByBall->collider, box.GetComponent<engine::Collider>());
    EXPECT_EQ(seenByBall->rigidbody, box.GetComponent<engine::Rigidbody>());
    EXPECT_EQ(seenByBall->transform(), &box.transform());
    EXPECT_EQ(seenByBox->collider, ball.GetComponent<engine::Collider>());
    ASSERT_FALSE(seenByBall->contacts.empty());
    ASSERT_FALSE(seenByBox->contacts.empty());
    // The touch is on the box's near face; normals point away from the other object.
    EXPECT_NEAR(seenByBall->contacts[0].point.x, 2.5f, 0.05f);
    EXPECT_LT(seenByBall->contacts[0].normal.x, -0.9f);
    EXPECT_GT(seenByBox->contacts[0].normal.x, 0.9f);
    // The other's velocity relative to this one: the box comes at the ball, the ball goes at the box.
    EXPECT_LT(seenByBall->relativeVelocity.x, -2.0f);
    EXPECT_GT(seenByBox->relativeVelocity.x, 2.0f);
    // And the box was pushed along, its Transform following its body.
    EXPECT_GT(box.transform().position().x, 3.05f);
}

TEST_F(PhysicsSceneTest, CallbacksMayChangePhysicsWhileTheStepsRun) {
    // Like the game's ball: makes itself light, turns what it hit into a trigger and goes on.
    struct Changer : engine::Component {
        void OnCollisionEnter(const engine::Collision& collision) override {
            if (collision.gameObject->name() != "Wall") return;
            auto* rigidbody = GetComponent<engine::Rigidbody>();
            rigidbody->SetMass(0.1f);
            collision.collider->SetTrigger(true);
            rigidbody->SetVelocity({5, 0, 0});
        }
    };
    GameObject& ball = Ball("Ball", {0, 2, 0}, 0.25f);
    ball.AddComponent<Changer>();
    auto& probe = ball.AddComponent<Probe>();
    Box("Wall", {2, 2, 0}, {0.2f, 2, 4});
    auto* rigidbody = ball.GetComponent<engine::Rigidbody>();
    rigidbody->useGravity = false;
    rigidbody->SetVelocity({5, 0, 0});

    Run(1.0f);

    EXPECT_FLOAT_EQ(ball.GetComponent<engine::Rigidbody>()->mass(), 0.1f);
    EXPECT_GT(ball.transform().position().x, 2.5f) << "the wall turned trigger lets the ball through";
    EXPECT_EQ(probe.CallsAbout("Wall"),
              (std::vector<std::string>{"collision:Wall", "enter:Wall", "exit:Wall"}));
}

}  // namespace
}  // namespace physicsscene
