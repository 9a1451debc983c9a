/*
 * Works out why a shot was lost when the lose event comes, from the Detector's state and the
 * shadow traps in the scene, and puts the matching text on the lose screen. It listens only while
 * enabled, so OnEnable and OnDisable must stay a matching pair.
 */
#include "game/flow/LoseReason.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/flow/GameTexts.h"
#include "game/outcome/Detector.h"
#include "game/props/ShadowLifeTime.h"
#include "kit/manager/GameEvent.h"

using Tamber::Manager::GameEvent;

// Registers "LoseReason" (name, fields, methods); called by RegisterGameTypes().
void RegisterLoseReason() {
    engine::Register<LoseReason>("LoseReason")
        .Field("reason", &LoseReason::reason)
        .Field("fallback", &LoseReason::fallback);
}

namespace {

// A shadow trap turns solid once something has gone into it.
bool AShadowCaughtSomething(const engine::World& world) {
    for (const engine::GameObject* root : world.roots())
        for (const ShadowLifeTime* shadow : root->GetComponentsInChildren<ShadowLifeTime>()) {
            const engine::Collider* volume = shadow->GetComponent<engine::Collider>();
            if (volume && !volume->isTrigger()) return true;
        }
    return false;
}

}  // namespace

void LoseReason::OnEnable() {
    GameEvent::GameLose.Add(this, &LoseReason::OnGameLose);
}

void LoseReason::OnDisable() {
    GameEvent::GameLose.Remove(this, &LoseReason::OnGameLose);
}

void LoseReason::OnGameLose() {
    const Detector* detector = Detector::instance.get();
    std::string text;
    // Cleared first, so a loss with no known cause does not keep the key of the one before.
    key_.clear();
    // Tested before the timers: a solid trap with no domino counted wins over a ball timer loss.
    // Once a domino has counted, the trap is no longer considered.
    if (detector && detector->counted() == 0 && AShadowCaughtSomething(gameObject().world())) {
        key_ = "lose_shadow";
        text = GameTexts::Get(key_);
    } else if (detector && detector->loss() == Detector::Loss::BallTimer) {
        key_ = "lose_no_domino";
        text = GameTexts::Get(key_);
    } else if (detector && detector->loss() == Detector::Loss::ChainTimer) {
        key_ = "lose_chain_stopped";
        // The fallen count comes first and the total second, as the text's placeholders expect
        // their values in that order.
        text = GameTexts::Filled(key_, {detector->counted(), detector->domCount});
    }
    // With no cause found, both lines on the screen are left as they are.
    if (key_.empty()) return;
    engine::Log::Info("LoseReason: " + text);
    if (engine::Text* line = reason.get()) {
        line->text = text;
        line->gameObject().SetActive(true);
        if (fallback) fallback->SetActive(false);
    }
}
