/*
 * Sets the material's colour from the time that has passed between the component's start and a
 * strike by an object tagged "Dom". Start records the clock, and the collision handler turns the
 * elapsed time into a blend fraction. Nothing accumulates: a later strike computes its colour
 * afresh from the two end colours.
 */
#include "game/outcome/Gradient.h"

#include <algorithm>

#include "engine/physics/Physics.h"
#include "engine/reflect/Registry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace Domino {
// Registers "Domino.Gradient" (name, fields, methods); called by RegisterGameTypes().
void RegisterGradient() {
    engine::Register<Gradient>("Domino.Gradient")
        .Field("speed", &Gradient::speed)
        .Field("startColor", &Gradient::startColor)
        .Field("EndColor", &Gradient::EndColor);
}

void Gradient::Start() {
    startTime = static_cast<float>(engine::Time::time());
}

void Gradient::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Dom")) return;
    // At speed 0.5, a strike one second after the start gives 0.5, halfway between the colours;
    // from two seconds on, the clamp holds it at 1.
    const float t = std::clamp((static_cast<float>(engine::Time::time()) - startTime) * speed, 0.0f, 1.0f);
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    const engine::Color& a = startColor;
    const engine::Color& b = EndColor;
    renderer->material().SetColor(
        {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t});
}

}  // namespace Domino
