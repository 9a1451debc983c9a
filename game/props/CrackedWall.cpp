#include "game/props/CrackedWall.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

// Registers "CrackedWall" (name, fields); called by RegisterGameTypes().
void RegisterCrackedWall() {
    engine::Register<CrackedWall>("CrackedWall").Field("crumbleSeconds", &CrackedWall::crumbleSeconds);
}

void CrackedWall::OnTriggerEnter(engine::Collider& other) {
    if (broken_) return;
    broken_ = true;
    height = transform().localScale().y;
    // Gone for the aim line and for everything else at once; only the crumbling is left to see.
    for (engine::Collider* collider : gameObject().GetComponents<engine::Collider>())
        collider->SetEnabled(false);
    engine::Log::Info("CrackedWall: " + gameObject().name() + " broken by " + other.gameObject().name());
}

void CrackedWall::Update() {
    if (!broken_) return;
    crumbled += engine::Time::deltaTime();
    const float left = crumbleSeconds > 0 ? 1 - std::min(crumbled / crumbleSeconds, 1.0f) : 0;
    engine::Vector3 scale = transform().localScale();
    scale.y = height * left;
    transform().SetLocalScale(scale);
    if (left <= 0) gameObject().SetActive(false);
}
