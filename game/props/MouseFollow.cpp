/*
 * Converts the pointer's screen position to world space through the main camera each frame and
 * moves the object there.
 */
#include "game/props/MouseFollow.h"

#include "engine/input/Input.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

// Registers "MouseFollow" (name, fields, methods); called by RegisterGameTypes().
void RegisterMouseFollow() {
    engine::Register<MouseFollow>("MouseFollow").Field("offset", &MouseFollow::offset);
}

void MouseFollow::Start() {
    const engine::Vector3 own = transform().position();
    tempPos = {own.x, own.y, offset};
}

void MouseFollow::Update() {
    engine::Camera* camera = engine::Camera::main();
    // Without a main camera the object stays where it is.
    if (!camera) return;
    const engine::Vector3 pointer = engine::Input::mousePosition();
    // The depth of 10 serves the conversion alone; the resulting z is discarded and offset is used
    // in its place.
    tempPos = camera->ScreenToWorldPoint({pointer.x, pointer.y, 10});
    transform().SetPosition({tempPos.x, tempPos.y, offset});
}
