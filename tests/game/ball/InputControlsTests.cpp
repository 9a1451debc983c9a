// Turning the ball: the sideways travel of the finger, in view widths, times a gain that is fast level with
// the press and fine below or above it, about the ball's own vertical axis; the same at any frame rate and
// however the moves are sampled, never a jump from a stale start, and never from a press that an interface
// control took.
#include <optional>
#include <vector>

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

// A drag in screen shares (x across, y up) on the 720 × 1280 test screen, whose height is 16/9 widths.
struct Drag {
    const char* what;
    std::vector<engine::Vector2> path;  // press, moves, in screen shares
    float degrees;                      // expected turn
};

constexpr float kRows = 9.0f / 16.0f;  // screen heights per screen width

TEST_F(BallTest, SidewaysDragTurnsTheBallFastLevelWithThePressAndFinelyBelowIt) {
    // Gains of 100 and 10 degrees per width; the blend between 0.1 and 0.3 widths from the press's row.
    const float low = 0.5f - 0.3f * kRows;  // 0.3 widths below the press
    const Drag drags[] = {
        {"right, level with the press", {{0.5f, 0.5f}, {0.6f, 0.5f}}, 10.0f},
        {"left, further", {{0.5f, 0.5f}, {0.3f, 0.5f}}, -20.0f},
        {"a little off the row is still fast", {{0.5f, 0.5f}, {0.6f, 0.5f + 0.05f * kRows}}, 10.0f},
        {"vertical only", {{0.5f, 0.2f}, {0.5f, 0.9f}}, 0.0f},
        {"down, then right: fine", {{0.5f, 0.5f}, {0.5f, low}, {0.6f, low}}, 1.0f},
        {"up, then left: fine",
         {{0.5f, 0.3f}, {0.5f, 0.3f + 0.4f * kRows}, {0.3f, 0.3f + 0.4f * kRows}},
         -2.0f},
        {"fast, down, then back finely", {{0.5f, 0.5f}, {0.8f, 0.5f}, {0.8f, low}, {0.5f, low}}, 27.0f},
        // Straight from the row to 0.3 widths below, 0.3 widths across: the mean gain over the way, 100 for
        // 0.1 widths and the blend's mean of 55 for 0.2.
        {"diagonal through the blend", {{0.5f, 0.5f}, {0.8f, low}}, 0.1f * 100 + 0.2f * 55},
    };
    Ball ball = MakeBall();
    ball.input->speed = 100;
    ball.input->fineSpeed = 10;
    ball.input->fineFrom = 0.1f;
    ball.input->fineAt = 0.3f;
    ball.body->SetKinematic(true);
    ball.control->SetEnabled(false);  // the releases launch nothing
    const engine::Quaternion tilted = engine::math::FromEuler({20, 30, 0});
    Frames(1);
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.what);
        ball.object->transform().SetRotation(tilted);
        Press(drag.path.front().x, drag.path.front().y);
        Frames(1);
        EXPECT_THAT(ball.object->transform().rotation(), SameRotation(tilted))
            << "no turn in the press frame";
        EXPECT_TRUE(ball.control->Aiming());
        for (size_t i = 1; i < drag.path.size(); ++i) {
            Move(drag.path[i].x, drag.path[i].y);
            Frames(1);
        }
        EXPECT_THAT(ball.object->transform().rotation(),
                    SameRotation(tilted * engine::math::FromEuler({0, drag.degrees, 0})));
        Frames(3);
        EXPECT_THAT(ball.object->transform().rotation(),
                    SameRotation(tilted * engine::math::FromEuler({0, drag.degrees, 0})))
            << "a held, still pointer turns nothing more";
        Release(drag.path.back().x, drag.path.back().y);
        Frames(1);
    }
}

TEST_F(BallTest, TheSameDragGivesTheSameAimAtAnyFrameRateAndAnySampling) {
    // The scene's gains. The finger goes right fast along the press's row, then down and back left through
    // the blend, in half a second, its moves spread over the frames or bunched several to a frame.
    Ball ball = MakeBall();
    ball.body->SetKinematic(true);
    ball.control->SetEnabled(false);
    const auto finger = [](float t) -> engine::Vector2 {  // t from 0 to 1
        if (t < 0.5f) return {0.3f + 0.8f * t, 0.5f};
        const float u = (t - 0.5f) * 2;
        return {0.7f - 0.2f * u, 0.5f - 0.25f * u};
    };
    std::optional<float> first;
    for (const float frameTime : {1 / 20.0f, 1 / 60.0f, 1 / 120.0f}) {
        for (const int movesPerFrame : {1, 3}) {
            SCOPED_TRACE(testing::Message()
                         << frameTime << " s frames, " << movesPerFrame << " moves a frame");
            ball.object->transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
            Frames(1, frameTime);
            Press(0.3f);
            Frames(1, frameTime);
            const int steps = static_cast<int>(std::lround(0.5f / frameTime)) * movesPerFrame;
            for (int i = 1; i <= steps; ++i) {
                const engine::Vector2 at = finger(static_cast<float>(i) / static_cast<float>(steps));
                Move(at.x, at.y);
                if (i % movesPerFrame == 0) Frames(1, frameTime);
            }
            const engine::Vector2 end = finger(1);
            Release(end.x, end.y);
            Frames(1, frameTime);
            float yaw = ball.object->transform().eulerAngles().y;
            if (yaw > 180) yaw -= 360;
            if (!first) first = yaw;
            EXPECT_NEAR(yaw, *first, 0.01f);
        }
    }
    // 0.4 of the width at the fast gain, then 0.2 back: at most the fast gain's 48 back, at least the fine
    // gain's 4.
    EXPECT_GT(*first, 96.0f - 48.0f);
    EXPECT_LT(*first, 96.0f - 4.0f);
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
    EXPECT_TRUE(ball.control->Aiming()) << "the held finger aims";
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
    EXPECT_FALSE(ball.control->Launched());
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
    EXPECT_FALSE(ball.control->Aiming());
    Move(0.9f, 0.5f);
    Frames(1);
    Release(0.5f, 0.5f);
    Frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(ball.object->transform().eulerAngles().y, 0, 1e-3f) << "no aim";
    EXPECT_FALSE(ball.control->Launched()) << "no launch";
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
    EXPECT_TRUE(ball.control->Launched());
    EXPECT_TRUE(detector.ballTest);
}

}  // namespace
}  // namespace gametest
