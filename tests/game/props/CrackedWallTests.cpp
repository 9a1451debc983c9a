// The cracked wall on real physics: the aim line ends on it, the ball breaks through it and rolls straight
// on to what stands behind, and the wall is gone for good.
#include "game/props/CrackedWall.h"
#include "tests/game/ball/BallTestSupport.h"

namespace gametest {
namespace {

// Builds the wall as a thin trigger box and breaks it in two ways, by a shot ball and by a falling
// domino. The shot goes through press, release and a frame-by-frame roll, so the collider can be
// checked in the very frames where the wall is already broken but its object may still be active.
class CrackedWallTest : public BallTest {
protected:
    CrackedWall& Wall(const Vector3& at) {
        GameObject& object = Begin("Cracked Wall", at);
        object.transform().SetLocalScale({2, 1, 0.3f});
        object.AddComponent<engine::BoxCollider>().SetTrigger(true);
        CrackedWall& wall = object.AddComponent<CrackedWall>();
        Finish(object, 0);
        return wall;
    }
};

TEST_F(CrackedWallTest, TheLineEndsOnItAndTheBallBreaksThroughToTheDominoBehind) {
    Referee();
    Ball ball = MakeBall();
    CrackedWall& wall = Wall({0, 0.5f, 3});
    GameObject& domino = Box("Domino", {0, 0.5f, 6}, {1, 1, 0.2f}, 1, "Dom");
    Frames(1);
    Press();
    Frames(1);
    ASSERT_EQ(ball.aim->pos.size(), 1u) << "the aim line sees the wall, not the domino behind it";
    // The wall's centre is at z = 3 and it is scaled to 0.3 thick, so the face towards the ball is
    // at 3 - 0.15 = 2.85.
    EXPECT_NEAR(ball.aim->pos[0].z, 2.85f, 1e-3f);
    EXPECT_EQ(ball.line->positionCount(), 2);

    Release();
    Frames(1);
    bool broke = false;
    for (int frame = 0; frame < 120 && ball.control->speed > 0; ++frame) {
        Frames(1);
        broke = broke || wall.broken();
        if (wall.broken()) {
            EXPECT_FALSE(wall.GetComponent<engine::Collider>()->enabled()) << "gone for everything at once";
        }
    }
    EXPECT_TRUE(broke);
    EXPECT_EQ(ball.control->speed, 0.0f) << "the ball rolled on to the domino";
    EXPECT_GT(domino.transform().position().z, 6.0f);
    Run(0.5f);
    EXPECT_FALSE(wall.gameObject().activeSelf()) << "crumbled away";
}

TEST_F(CrackedWallTest, ItBreaksOnceWhateverComesFirst) {
    CrackedWall& wall = Wall({0, 0.5f, 3});
    // Leaning 40° towards the wall from 0.6 behind its centre; there is no ball in this scene, so
    // the break cannot depend on one.
    Box("Falling domino", {0, 0.5f, 3.6f}, {1, 1, 0.2f}, 1, "Dom").transform().SetEulerAngles({-40, 0, 0});
    Run(1.0f);
    EXPECT_TRUE(wall.broken()) << "a domino falling into it breaks it too";
    EXPECT_FALSE(wall.gameObject().activeSelf());
}

}  // namespace
}  // namespace gametest
