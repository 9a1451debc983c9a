// The finger path the solver plays: from a press on the ball it turns the ball by the asked angle through
// the ball's own gains, stays on a phone's screen for every aim in a thumb's reach, and says when it cannot.
#include <gtest/gtest.h>

#include "app/FingerPath.h"
#include "game/ball/InputControls.h"

namespace {

constexpr int kWidth = 1080, kHeight = 2340;

// The turn the ball's controls give for the path, leg by leg, in widths from the press.
float TurnOf(const app::FingerPath& path, const InputControls& controls) {
    float turn = 0;
    const engine::Vector2 press = path.points.front();
    for (size_t i = 1; i < path.points.size(); ++i)
        turn += controls.Turn((path.points[i - 1] - press) / float(kWidth),
                              (path.points[i] - press) / float(kWidth));
    return turn;
}

TEST(FingerPathTest, TurnsTheBallByTheAimAndStaysOnTheScreenWithinReach) {
    InputControls controls;  // the component's gains: 240 along the row, 20 from 0.25 widths away
    const app::AimGains gains{controls.speed, controls.fineSpeed, controls.fineAt};
    struct Case {
        float turn;
        engine::Vector2 ball;
        bool onScreen;
    };
    const Case cases[] = {
        {0, {540, 474}, true},
        {1.5f, {540, 474}, true},
        {-84.5f, {540, 474}, true},
        {110, {540, 474}, true},
        {-114, {540, 474}, true},
        {118, {540, 474}, false},
        {-180, {540, 474}, false},
        {85, {900, 474}, false},  // too near the edge for a turn towards it
        {-85, {900, 474}, true},
        {5, {100, 474}, true},   // easing back past the aim would leave the screen:
                                 // short of it, then on
        {20, {540, 200}, true},  // too low to slide down: up instead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.turn << " degrees from " << c.ball.x << ", " << c.ball.y);
        const app::FingerPath path = app::PlanFingerPath(c.turn, c.ball, gains, kWidth, kHeight);
        ASSERT_EQ(path.points.size(), 4u);
        EXPECT_EQ(path.points.front(), c.ball);
        EXPECT_EQ(path.onScreen, c.onScreen);
        EXPECT_NEAR(TurnOf(path, controls), c.turn, 1e-3f);
        // The last leg is on the fine row, where the turn is the fine gain's.
        const float rows = std::abs(path.points.back().y - c.ball.y) / kWidth;
        EXPECT_GE(rows, controls.fineAt);
        EXPECT_FLOAT_EQ(controls.Gain(rows), controls.fineSpeed);
    }
    EXPECT_FLOAT_EQ(app::FinePixelsPerDegree(gains, kWidth), 54);
}

}  // namespace
