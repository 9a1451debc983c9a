// Turning the ball: the sideways travel of the finger, as a share of the view's width, times the gain, about
// the ball's own vertical axis; the same at any frame rate, never a jump from a stale start, and never from
// a press that an interface control took.
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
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
    float degrees;  // expected turn: (toX - fromX) × speed
};

TEST_F(BallTest, SidewaysDragTurnsTheBallAboutItsOwnVerticalAxis) {
    const Drag drags[] = {
        {"right", 0.5f, 0.5f, 0.6f, 0.5f, 1.0f},
        {"left, further", 0.5f, 0.5f, 0.3f, 0.5f, -2.0f},
        {"vertical only", 0.5f, 0.2f, 0.5f, 0.9f, 0.0f},
        {"diagonal: only x counts", 0.4f, 0.2f, 0.5f, 0.8f, 1.0f},
    };
    Ball ball = MakeBall();
    ball.input->speed = 10;  // 0.1 of the screen: 1°
    ball.body->SetKinematic(true);
    ball.control->SetEnabled(false);  // the releases launch nothing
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

TEST_F(BallTest, TheSameDragGivesTheSameAimAtAnyFrameRate) {
    // The scene's gain: a drag across the whole screen turns the ball 120°. The finger travels 0.4 of the
    // screen in half a second, one step per frame.
    Ball ball = MakeBall();
    ball.input->speed = 120;
    ball.body->SetKinematic(true);
    ball.control->SetEnabled(false);
    for (const float frameTime : {1 / 20.0f, 1 / 60.0f, 1 / 120.0f}) {
        SCOPED_TRACE(frameTime);
        ball.object->transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
        Frames(1, frameTime);
        Press(0.3f);
        Frames(1, frameTime);
        const int steps = static_cast<int>(std::lround(0.5f / frameTime));
        for (int i = 1; i <= steps; ++i) {
            Move(0.3f + 0.4f * static_cast<float>(i) / static_cast<float>(steps));
            Frames(1, frameTime);
        }
        Release(0.7f);
        Frames(1, frameTime);
        EXPECT_NEAR(ball.object->transform().eulerAngles().y, 48.0f, 0.5f);
    }
}

TEST_F(BallTest, AFingerAlreadyDownWhenTheBallTakesOverTurnsItFromWhereItIs) {
    Ball ball = MakeBall();
    ball.input->speed = 100;
    ball.body->SetKinematic(true);
    ball.input->SetEnabled(false);
    Frames(1);
    Press(0.25f);
    Frames(2);
    Move(0.6f);  // still before the controls go live
    Frames(1);

    ball.input->SetEnabled(true);
    Frames(3);
    EXPECT_NEAR(ball.object->transform().eulerAngles().y, 0, 1e-3f) << "no jump when the controls go live";
    EXPECT_TRUE(ball.control->isClicking) << "the held finger aims";
    Move(0.7f);
    Frames(1);
    EXPECT_NEAR(ball.object->transform().eulerAngles().y, 10, 1e-3f) << "the first move starts where it was";

    // A pause does the same: nothing turns while time stands still, and no jump once it runs again.
    engine::Time::SetTimeScale(0);
    Move(0.9f);
    Frames(2);
    EXPECT_NEAR(ball.object->transform().eulerAngles().y, 10, 1e-3f);
    engine::Time::SetTimeScale(1);
    Frames(1);
    Move(0.8f);
    Frames(1);
    EXPECT_NEAR(ball.object->transform().eulerAngles().y, 0, 1e-3f);
    EXPECT_FALSE(ball.control->moveinPath);
}

// A 200 × 200 button in the middle of a 720 × 1280 screen.
engine::Button& MiddleButton(engine::World& world) {
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::ScaleMode::ConstantPixelSize;
    GameObject& object = world.CreateObject("Pause", &canvas.transform());
    object.AddComponent<engine::RectTransform>().sizeDelta = {200, 200};
    object.AddComponent<engine::Image>();
    return object.AddComponent<engine::Button>();
}

TEST_F(BallTest, APressOnAnInterfaceControlBelongsToTheControlAlone) {
    Detector& detector = Referee();
    Ball ball = MakeBall();
    ball.input->speed = 100;
    Box("Ahead", {0, 0.5f, 8}, {4, 1, 0.2f});
    engine::Button& button = MiddleButton(world());
    int clicks = 0;
    button.onClick.AddListener([&clicks] { ++clicks; });
    Frames(1);

    // Pressed on the button, dragged off it and released: the button's press, not the ball's.
    Press(0.5f, 0.5f);
    Frames(1);
    EXPECT_FALSE(ball.control->isClicking);
    Move(0.9f, 0.5f);
    Frames(1);
    Release(0.5f, 0.5f);
    Frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(ball.object->transform().eulerAngles().y, 0, 1e-3f) << "no aim";
    EXPECT_FALSE(ball.control->moveinPath) << "no launch";
    EXPECT_FALSE(detector.ballTest);

    // Once the control is not interactable the same press is the ball's.
    button.interactable = false;
    Press(0.5f, 0.5f);
    Frames(1);
    Move(0.6f, 0.5f);
    Frames(1);
    Release(0.6f, 0.5f);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(ball.object->transform().eulerAngles().y, 10, 1e-3f);
    EXPECT_TRUE(ball.control->moveinPath);
    EXPECT_TRUE(detector.ballTest);
}

}  // namespace
}  // namespace gametest
