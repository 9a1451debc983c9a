#include "app/FingerPath.h"

#include <cmath>

namespace app {
namespace {

// The fine row lies this far beyond where the fine gain is whole, so a finger that wavers stays in it.
constexpr float kFineRowMargin = 0.05f;

bool OnScreen(const engine::Vector2& point, int width, int height) {
    return point.x >= 0 && point.x <= static_cast<float>(width) && point.y >= 0 &&
           point.y <= static_cast<float>(height);
}

}  // namespace

FingerPath PlanFingerPath(float turn, engine::Vector2 ball, const AimGains& gains, int width, int height) {
    const float w = static_cast<float>(width);
    const float side = turn < 0 ? -1.0f : 1.0f;
    const float drop = (gains.fineAt + kFineRowMargin) * w;
    // Down the screen, clear of the aim line; up when the ball sits too low for that.
    const float fineRow = ball.y - drop >= 0 ? ball.y - drop : ball.y + drop;
    const float fineLeg = kFineLegDegrees / gains.fineSpeed * w;
    const auto plan = [&](float past) {
        FingerPath path;
        const float sweepX = ball.x + (turn + side * past) / gains.speed * w;
        const float endX = sweepX - side * (past / kFineLegDegrees) * fineLeg;
        path.points = {ball, {sweepX, ball.y}, {sweepX, fineRow}, {endX, fineRow}};
        for (const engine::Vector2& point : path.points)
            path.onScreen = path.onScreen && OnScreen(point, width, height);
        return path;
    };
    FingerPath past = plan(kFineLegDegrees);
    if (past.onScreen) return past;
    FingerPath shortOf = plan(-kFineLegDegrees);
    return shortOf.onScreen ? shortOf : past;
}

float FinePixelsPerDegree(const AimGains& gains, int width) {
    return gains.fineSpeed > 0 ? static_cast<float>(width) / gains.fineSpeed : 0;
}

}  // namespace app
