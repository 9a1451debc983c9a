/*
 * Makes its own collider solid when something enters it, and keeps a contact time that entries
 * raise, and collisions with objects tagged "Shadow" lower, by one frame's time.
 */
#include "game/props/ShadowLifeTime.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

// Registers "ShadowLifeTime" (name, fields, methods); called by RegisterGameTypes().
void RegisterShadowLifeTime() {
    engine::Register<ShadowLifeTime>("ShadowLifeTime");
}

void ShadowLifeTime::OnTriggerEnter(engine::Collider&) {
    // Nothing in this class turns the trigger back on, so the volume stays solid unless other code
    // changes it.
    if (auto* own = GetComponent<engine::Collider>()) own->SetTrigger(false);
    lifeTime += engine::Time::deltaTime();
    if (lifeTime > 3) engine::Log::Info("ShadowLifeTime: GameOver, the shadow was touched too long");
}

void ShadowLifeTime::OnCollisionEnter(const engine::Collision& collision) {
    // Collisions without an object, or with another tag, leave the contact time as it was.
    if (collision.gameObject && collision.gameObject->CompareTag("Shadow"))
        lifeTime -= engine::Time::deltaTime();
}

void ShadowLifeTime::Update() {
    if (lifeTime == myTime) engine::Log::Info("ShadowLifeTime: GameOver, the shadow was touched too long");
}
