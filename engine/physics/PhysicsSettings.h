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
    // A dynamic body slower than those thresholds for this long sleeps on its own, even while bodies it
    // touches still move (the fallen dominoes behind a chain's front); 0 leaves sleep to whole islands.
    // Off by default: in the shipped levels it can stop the last domino of a chain short of falling.
    float stillSeconds = 0.0f;
};

}  // namespace engine
