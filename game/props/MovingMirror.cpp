/*
 * Slides a mirror to and fro and turns it in step, both from one sine of the elapsed time. Start
 * records the placed pose and Place works out each new pose from it, so rounding errors do not
 * build up over the frames.
 */
#include "game/props/MovingMirror.h"

#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/ball/PlayerControl.h"

// Registers "MovingMirror" (name, fields); called by RegisterGameTypes().
void RegisterMovingMirror() {
    engine::Register<MovingMirror>("MovingMirror")
        .Field("travel", &MovingMirror::travel)
        .Field("swing", &MovingMirror::swing)
        .Field("period", &MovingMirror::period)
        .Field("phase", &MovingMirror::phase);
}

void MovingMirror::Start() {
    centre = transform().position();
    heading = transform().eulerAngles().y;
    if (period <= 0)
        engine::Log::Error("MovingMirror: " + gameObject().name() + " has a period of " +
                           std::to_string(period) + " s; it stays where it was placed");
    // Applies phase at once, without waiting for the first Update.
    Place();
}

void MovingMirror::Update() {
    const PlayerControl* ball = PlayerControl::instance.get();
    if (period <= 0 || (ball && ball->Launched())) return;
    seconds += engine::Time::deltaTime();
    Place();
}

void MovingMirror::Place() {
    if (period <= 0) return;
    // With period 2 and phase 0.25 the sine starts at 1, the +travel end, and is back at 0 after
    // 0.5 s.
    const float s = std::sin(2 * std::numbers::pi_v<float> * (seconds / period + phase));
    transform().SetPosition(centre + travel * s);
    transform().SetEulerAngles({0, heading + swing * s, 0});
}
