#include "game/ball/InputControls.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/ball/PlayerControl.h"
#include "game/ball/RayCastReflection.h"

// Registers "InputControls" (name, fields, methods); called by RegisterGameTypes().
void RegisterInputControls() {
    engine::Register<InputControls>("InputControls")
        .Field("speed", &InputControls::speed)
        .Field("fineSpeed", &InputControls::fineSpeed)
        .Field("fineFrom", &InputControls::fineFrom)
        .Field("fineAt", &InputControls::fineAt);
}

void InputControls::Start() {
    pc = GetComponent<PlayerControl>();
    rcr = GetComponent<RayCastReflection>();
}

float InputControls::Gain(float rows) const {
    const float distance = std::abs(rows);
    if (distance <= fineFrom) return speed;
    if (distance >= fineAt) return fineSpeed;
    return speed + (fineSpeed - speed) * (distance - fineFrom) / (fineAt - fineFrom);
}

float InputControls::GainIntegral(float rows) const {
    // The gain is even in the rows, so its integral is odd: worked out for the distance, signed after.
    const float distance = std::abs(rows);
    const float band = std::max(fineAt - fineFrom, 0.0f);
    float area = speed * std::min(distance, fineFrom);
    if (distance > fineFrom && band > 0) {
        const float into = std::min(distance, fineAt) - fineFrom;
        area += speed * into + (fineSpeed - speed) * into * into / (2 * band);
    }
    if (distance > std::max(fineAt, fineFrom)) area += fineSpeed * (distance - std::max(fineAt, fineFrom));
    return rows < 0 ? -area : area;
}

float InputControls::Turn(engine::Vector2 from, engine::Vector2 to) const {
    const float across = to.x - from.x;
    if (across == 0) return 0;
    const float rise = to.y - from.y;
    // The mean gain along the stroke: exact for a straight stroke, however it is cut into pieces.
    const float gain = std::abs(rise) > 1e-6f ? (GainIntegral(to.y) - GainIntegral(from.y)) / rise
                                              : Gain((from.y + to.y) / 2);
    return across * gain;
}

engine::Vector2 InputControls::InWidths(engine::Vector2 screen) const {
    const engine::Camera* camera = engine::Camera::main();
    const engine::Vector3 viewport = camera->ScreenToViewportPoint({screen, 0});
    const engine::Vector4 rect = camera->pixelRect();
    const float heightInWidths = rect.z > 0 ? rect.w / rect.z : 1;
    return {viewport.x, viewport.y * heightInWidths};
}

void InputControls::Update() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !pc || !pc->TakesPointer() || !engine::Input::GetMouseButton(0)) {
        tracking = false;
        return;
    }
    const std::vector<engine::Vector2>& path = engine::Input::pointerPath();
    size_t next = 0;
    if (!tracking) {
        // A press begins the drag where it went down. A finger already down when the ball took over (or when
        // a pause ended) turns nothing yet: the drag is measured from where the finger is now.
        const bool pressed = engine::Input::GetMouseButtonDown(0) && !path.empty();
        const engine::Vector2 begin =
            InWidths(pressed ? path.front() : engine::Vector2(engine::Input::mousePosition()));
        startPos = {begin, 0};
        pressPos = begin;
        next = pressed ? 1 : path.size();
        tracking = true;
    }
    float turn = 0;
    engine::Vector2 at(startPos);
    for (; next < path.size(); ++next) {
        const engine::Vector2 to = InWidths(path[next]);
        turn += Turn(at - pressPos, to - pressPos);
        at = to;
    }
    endPos = {at, 0};
    if (turn != 0) transform().Rotate({0, turn, 0}, engine::Space::Self);
    startPos = endPos;
    pc->HoldAim();
}
