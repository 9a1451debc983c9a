// The moving obstacle: it swings between world bounds with one direction shared by both axes, and once a
// domino strikes it, everything passes through it.
#include <algorithm>

#include "engine/core/Log.h"
#include "game/props/obstacleMovement.h"
#include "tests/game/GameTestSupport.h"

namespace gametest {
namespace {

// A power of two, so sums of whole frames are exact in binary: at speed 1 four frames move exactly
// 0.5, and a bound at 0.5 is met on the dot, not a rounding error early or late.
constexpr float kFrame = 0.125f;

class ObstacleTest : public GameTest {
protected:
    // Callers set speed, axes and distances on the returned component. That is in time because it
    // does not move until the next Frames call.
    obstacleMovement& Obstacle(const Vector3& at) {
        GameObject& object = Begin("Obstacle", at, "Obstacle`");
        object.AddComponent<engine::BoxCollider>().size = {2, 1, 0.3f};
        auto& movement = object.AddComponent<obstacleMovement>();
        Finish(object, 1, true);
        return movement;
    }
    static float X(const obstacleMovement& m) { return m.transform().position().x; }
    static float Z(const obstacleMovement& m) { return m.transform().position().z; }
};

TEST_F(ObstacleTest, BothAxesShareOneDirectionSoEitherBoundTurnsBoth) {
    obstacleMovement& movement = Obstacle({0, 0.5f, 0});
    movement.speed = 1;
    movement.xAxis = movement.zAxis = true;
    movement.xDistance = 0.5f;
    movement.zDistance = 10;
    // Three frames take both axes to 0.375. The fourth takes x to 0.5, its bound, which turns the
    // shared direction; z is moved after x and already uses the new sign, so it ends at 0.375 -
    // 0.125 = 0.25.
    Frames(4, kFrame);
    EXPECT_FLOAT_EQ(X(movement), 0.5f);
    EXPECT_FLOAT_EQ(Z(movement), 0.25f) << "z turned back in the very frame x reached its bound";
    EXPECT_EQ(movement.currentDirection(), -1.0f);
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(X(movement), 0.375f);
    EXPECT_FLOAT_EQ(Z(movement), 0.125f) << "far from its own bound, z goes back with x";
}

TEST_F(ObstacleTest, StartedBeyondTheBoundItGoesOneFrameFurtherThenSwingsBetweenTheBounds) {
    obstacleMovement& movement = Obstacle({3, 0.5f, 0});
    movement.speed = 2;
    movement.xAxis = true;
    movement.xDistance = 1;
    // The step is taken before the bound is checked: 3 + 2 × 0.125 = 3.25, and only then does the
    // direction become -1. Being beyond the bound sets the sign and does not flip it, otherwise
    // the obstacle would jitter out there and never come back in.
    Frames(1, kFrame);
    EXPECT_FLOAT_EQ(X(movement), 3.25f) << "one frame further out in the + sense";
    EXPECT_EQ(movement.currentDirection(), -1.0f);

    std::vector<float> xs;
    // At 0.25 a frame, one crossing from 1 to -1 takes 8 frames. The 70 samples left after the
    // first ten therefore hold more than four full round trips, enough to see both bounds reached
    // and neither passed.
    for (int i = 0; i < 80; ++i) {
        Frames(1, kFrame);
        xs.push_back(X(movement));
    }
    // Back in (3.25 → 1 takes 9 frames), then only between the bounds, each reached.
    const auto swinging = xs.begin() + 10;
    EXPECT_LE(*std::max_element(swinging, xs.end()), 1.0f + 1e-4f);
    EXPECT_GE(*std::min_element(swinging, xs.end()), -1.0f - 1e-4f);
    EXPECT_NEAR(*std::max_element(swinging, xs.end()), 1.0f, 1e-4f);
    EXPECT_NEAR(*std::min_element(swinging, xs.end()), -1.0f, 1e-4f);
}

TEST_F(ObstacleTest, ItMovesAlongItsOwnTurningAxes) {
    obstacleMovement& movement = Obstacle({0, 0.5f, 0});
    movement.speed = 1;
    movement.zAxis = true;
    // Far out of reach, so no turn at a bound disturbs the path.
    movement.zDistance = 100;
    movement.myRotation = {0, 90, 0};
    Frames(8, kFrame);  // one second: a quarter turn
    EXPECT_NEAR(movement.transform().eulerAngles().y, 90.0f, 1e-3f);
    // Movement along the world's z would leave x at 0 and z at 1. One unit of travel bent through
    // a quarter turn is an arc of radius 2/π, which ends near 0.64 on both axes.
    EXPECT_GT(X(movement), 0.5f) << "its forward turned towards +x while it moved";
    EXPECT_LT(Z(movement), 1.0f);
}

TEST_F(ObstacleTest, AfterADominoStrikesItTheBallPassesThrough) {
    engine::LogCapture log;
    obstacleMovement& movement = Obstacle({0, 0.5f, 3});
    // The obstacle stands still, so only the ball and the domino decide what happens.
    movement.speed = 0;
    auto* collider = movement.GetComponent<engine::Collider>();
    GameObject& ball = Begin("Ball", {0, 0.35f, 0}, "Player");
    ball.AddComponent<engine::SphereCollider>().radius = 0.35f;
    Finish(ball, 1).GetComponent<engine::Rigidbody>()->freezeRotation = {true, true, true};
    Frames(1);

    // The ball alone bounces off: a solid obstacle.
    ball.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 10});
    // At 10 units a second the ball could cover far more than the 3 units to the obstacle, so
    // staying short of z = 3 means it was stopped.
    Run(1);
    EXPECT_LT(ball.transform().position().z, 3.0f);
    EXPECT_FALSE(collider->isTrigger());

    // The domino's front is at z = 2.625 and the obstacle's near face at 2.85, so at 4 units a
    // second they meet within the first tenth of a second.
    GameObject& domino = Box("Domino", {-0.5f, 0.25f, 2.5f}, {0.1f, 0.5f, 0.25f}, 1, "Dom");
    domino.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 4});
    Run(0.5f);
    EXPECT_TRUE(collider->isTrigger()) << "struck by a domino";

    // Half a unit to the right, the ball still faces the obstacle, which reaches from x = -1 to 1,
    // but is clear of the domino on the left.
    ball.transform().SetPosition({0.5f, 0.35f, 1});
    ball.GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 10});
    Run(1);
    EXPECT_GT(ball.transform().position().z, 4.0f) << "the ball went through";
    EXPECT_TRUE(log.Contains("True"));
    // The capture has been open since the start of the test, so this covers the ball's first
    // bounce as well as the domino's strike.
    EXPECT_FALSE(log.Contains("False"));
}

}  // namespace
}  // namespace gametest
