// Turning the ball: each frame's sideways drag, in viewport units, times the gain and the frame time, about
// the ball's own vertical axis.
#include "tests/game/ball/BallTestSupport.h"

namespace gametest {
namespace {

// Same rotation (either sign of the quaternion), within about a thousandth of a degree.
MATCHER_P(SameRotation, expected, "") {
    const engine::Quaternion e = glm::dot(arg, expected) < 0 ? -expected : expected;
    for (int i = 0; i < 4; ++i) {
        if (std::abs(arg[i] - e[i]) > 1e-5f) return false;
    }
    return true;
}

struct Drag {
    const char* what;
    float fromX, fromY, toX, toY;
    float degrees;  // expected turn: (toX - fromX) × speed × 1/60
};

TEST_F(BallTest, SidewaysDragTurnsTheBallAboutItsOwnVerticalAxis) {
    const Drag drags[] = {
        {"right", 0.5f, 0.5f, 0.6f, 0.5f, 1.0f},
        {"left, further", 0.5f, 0.5f, 0.3f, 0.5f, -2.0f},
        {"vertical only", 0.5f, 0.2f, 0.5f, 0.9f, 0.0f},
        {"diagonal: only x counts", 0.4f, 0.2f, 0.5f, 0.8f, 1.0f},
    };
    Ball ball = MakeBall();
    ball.input->speed = 600;  // 0.1 of the screen in one 1/60 s frame: 1°
    ball.body->SetKinematic(true);
    const engine::Quaternion tilted = engine::math::FromEuler({20, 30, 0});
    Frames(1);
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.what);
        ball.object->transform().SetRotation(tilted);
        Press(drag.fromX, drag.fromY);
        Frames(1);
        EXPECT_THAT(ball.object->transform().rotation(), SameRotation(tilted))
            << "no turn in the press frame";
        EXPECT_TRUE(ball.control->isClicking);
        Move(drag.toX, drag.toY);
        Frames(1);
        EXPECT_THAT(ball.object->transform().rotation(),
                    SameRotation(tilted * engine::math::FromEuler({0, drag.degrees, 0})));
        Frames(3);
        EXPECT_THAT(ball.object->transform().rotation(),
                    SameRotation(tilted * engine::math::FromEuler({0, drag.degrees, 0})))
            << "a held, still pointer turns nothing more";
        Release(drag.toX, drag.toY);
        Frames(1);
    }
}

TEST_F(BallTest, SwitchedOnWhileThePointerIsHeldItTurnsOnceFromTheStoredStart) {
    Ball ball = MakeBall();
    ball.input->speed = 600;
    ball.body->SetKinematic(true);
    ball.input->SetEnabled(false);
    Frames(1);
    Press(0.25f);
    Frames(2);
    EXPECT_THAT(ball.object->transform().rotation(), SameRotation(engine::Quaternion(1, 0, 0, 0)));

    ball.input->SetEnabled(true);
    Frames(1);
    // Nothing was stored before, so the first held frame measures from viewport x = 0.
    EXPECT_NEAR(ball.object->transform().eulerAngles().y, 0.25f * 600 / 60, 1e-3f);
    EXPECT_TRUE(ball.control->isClicking);
    Frames(1);
    EXPECT_NEAR(ball.object->transform().eulerAngles().y, 0.25f * 600 / 60, 1e-3f) << "only once";
}

}  // namespace
}  // namespace gametest
