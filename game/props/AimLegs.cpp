#include "game/props/AimLegs.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "game/ball/PlayerControl.h"
#include "game/ball/RayCastReflection.h"

// Registers "AimLegs" (name, fields); called by RegisterGameTypes().
void RegisterAimLegs() {
    engine::Register<AimLegs>("AimLegs").Field("legs", &AimLegs::legs);
}

namespace {

RayCastReflection* BallAim() {
    PlayerControl* ball = PlayerControl::instance.get();
    return ball ? ball->GetComponent<RayCastReflection>() : nullptr;
}

}  // namespace

// Every frame, so the rule holds whichever of the ball and the level came first.
void AimLegs::Update() {
    if (RayCastReflection* aim = BallAim()) aim->shownLegs = legs < 0 ? 0 : legs;
}

void AimLegs::OnDisable() {
    if (RayCastReflection* aim = BallAim()) aim->shownLegs = 0;
}
