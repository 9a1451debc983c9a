#include "game/ball/InputControls.h"

#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/ball/PlayerControl.h"
#include "game/ball/RayCastReflection.h"

namespace {
const bool registered =
    engine::Register<InputControls>("InputControls").Field("speed", &InputControls::speed);
}  // namespace

void InputControls::Start() {
    pc = GetComponent<PlayerControl>();
    rcr = GetComponent<RayCastReflection>();
}

void InputControls::Update() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !pc) return;
    if (engine::Input::GetMouseButtonDown(0)) {
        startPos = camera->ScreenToViewportPoint(engine::Input::mousePosition());
        pc->isClicking = true;
    }
    if (engine::Input::GetMouseButton(0)) {
        endPos = camera->ScreenToViewportPoint(engine::Input::mousePosition());
        const engine::Vector3 delta = endPos - startPos;
        transform().Rotate({0, delta.x * speed * engine::Time::deltaTime(), 0}, engine::Space::Self);
        startPos = endPos;
        pc->isClicking = true;
    }
}
