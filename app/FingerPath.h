// The finger path a player uses on a phone's screen to turn the ball by a given angle: press on the ball,
// sweep along its row a little past the aim, slide down into the fine band and ease back onto it.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace app {

// How the ball turns for a sideways drag: the InputControls of the scene's ball.
struct AimGains {
    float speed = 0;      // degrees per screen width along the press's row
    float fineSpeed = 0;  // degrees per screen width from fineAt below (or above) it
    float fineAt = 0;     // screen widths from the press's row where the fine gain is whole
};

// Degrees the last, fine leg of a path turns the ball: the sweep goes this far past the aim.
constexpr float kFineLegDegrees = 5;

struct FingerPath {
    std::vector<engine::Vector2> points;  // screen pixels, origin at the bottom left: the press, each corner
                                          // of the path and the release
    bool onScreen = true;                 // every point lies on the screen
};

// The path that turns the ball by `turn` degrees from a press at `ball` on a `width` × `height` screen.
// Each leg is straight: along the row, then straight down (no turn), then back along the fine row. When
// the sweep past the aim would leave the screen, it stops short of the aim and the fine leg goes on to
// it; when neither fits, the path is the one past the aim, marked off the screen.
FingerPath PlanFingerPath(float turn, engine::Vector2 ball, const AimGains& gains, int width, int height);

// Pixels of finger travel per degree of turn on the fine leg.
float FinePixelsPerDegree(const AimGains& gains, int width);

}  // namespace app
