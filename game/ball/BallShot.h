// The ball's shot as the aim line reads it: whether the player is aiming the ball and whether it is away.
// PlayerControl holds the shot; the aim line (RayCastReflection) sees it only through this.
#pragma once

class BallShot {
public:
    // The ball's own press is held and the aim line follows the ball.
    virtual bool Aiming() const = 0;
    // Released along its path, with the aim fixed from then on.
    virtual bool Launched() const = 0;

protected:
    ~BallShot() = default;
};
