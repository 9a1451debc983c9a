// World-wide physics settings: gravity, fixed step and solver quality, tuned for domino chains.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct PhysicsSettings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    // Length of one simulation step, in scaled seconds.
    float fixedStep = 1.0f / 120.0f;
    // Most fixed steps one Simulate call runs; scaled time beyond them is dropped.
    int maxSubSteps = 8;
    // Constraint solver passes per step; more keeps leaning stacks of dominoes firm.
    int solverIterations = 20;
    // Bodies slower than these (m/s, rad/s) for about two seconds fall asleep.
    float sleepLinearThreshold = 0.1f;
    float sleepAngularThreshold = 0.1f;
    // A dynamic body lying still for this long rests on its own (held in place until touched by something
    // that moves), even while its island still moves: the fallen dominoes behind a chain's front, so a
    // long fall costs time in proportion to its length. Still means far slower than the sleep thresholds,
    // not creeping, and touching nothing that moved within this time. 0 leaves sleep to whole islands.
    float stillSeconds = 1.0f;
};

}  // namespace engine
