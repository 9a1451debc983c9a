/*
 * Opens a gate when something enters the plate's trigger, then lowers the bar over the following
 * frames. OnTriggerEnter removes the obstruction and records where the bar stood; Update only
 * animates from there and finally deactivates the bar.
 */
#include "game/props/GateSwitch.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

// Registers "GateSwitch" (name, fields); called by RegisterGameTypes().
void RegisterGateSwitch() {
    engine::Register<GateSwitch>("GateSwitch")
        .Field("gate", &GateSwitch::gate)
        .Field("openSeconds", &GateSwitch::openSeconds);
}

void GateSwitch::OnTriggerEnter(engine::Collider& other) {
    if (opened_) return;
    engine::GameObject* bar = gate.get();
    // Leaves opened_ false, so a later entry tries again.
    if (!bar) {
        engine::Log::Error("GateSwitch: " + gameObject().name() + " has no gate to open");
        return;
    }
    opened_ = true;
    closedAt = bar->transform().position();
    // Open at once, however long the bar takes to sink out of sight.
    for (engine::Collider* collider : bar->GetComponents<engine::Collider>()) collider->SetEnabled(false);
    engine::Log::Info("GateSwitch: " + other.gameObject().name() + " opened " + bar->name());
}

void GateSwitch::Update() {
    engine::GameObject* bar = gate.get();
    if (!opened_ || !bar || !bar->activeSelf()) return;
    sunk += engine::Time::deltaTime();
    const float share = openSeconds > 0 ? std::min(sunk / openSeconds, 1.0f) : 1;
    // Measured from closedAt, so the steps do not add up: a bar at y 1 with a y scale of 2 is at y
    // 0 halfway through.
    bar->transform().SetPosition(closedAt - engine::Vector3(0, bar->transform().lossyScale().y * share, 0));
    if (share >= 1) bar->SetActive(false);
}
