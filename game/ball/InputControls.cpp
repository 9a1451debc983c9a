#include "game/ball/InputControls.h"

#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "game/ball/PlayerControl.h"
#include "game/ball/RayCastReflection.h"

// Registers "InputControls" (name, fields, methods); called by RegisterGameTypes().
void RegisterInputControls() {
    engine::Register<InputControls>("InputControls").Field("speed", &InputControls::speed);
}

void InputControls::Start() {
    pc = GetComponent<PlayerControl>();
    rcr = GetComponent<RayCastReflection>();
}

void InputControls::Update() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !pc || !pc->TakesPointer() || !engine::Input::GetMouseButton(0)) {
        tracking = false;
        return;
    }
    endPos = camera->ScreenToViewportPoint(engine::Input::mousePosition());
    // The first frame of a press, or of a finger already down when the ball took over, turns nothing: the
    // drag is measured from where the finger is now.
    if (!tracking) startPos = endPos;
    tracking = true;
    const engine::Vector3 delta = endPos - startPos;
    if (delta.x != 0) transform().Rotate({0, delta.x * speed, 0}, engine::Space::Self);
    startPos = endPos;
    pc->isClicking = true;
}
