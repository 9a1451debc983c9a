/*
 * Turns dominoes leaving a trigger volume into progress, and into a win or a loss. A newly counted
 * domino stops the ball timer and restarts the chain timer; Update runs the timers down and
 * reports a loss through GameUI, whose gameWin and gameLose flags freeze both. The total in
 * domCount must be set before the last domino leaves, since the win is tested only during an exit.
 */
#include "game/outcome/Detector.h"

#include <algorithm>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/outcome/GameUI.h"
#include "kit/audio/AudioPlayer.h"

// Registers "Detector" (name, fields, methods); called by RegisterGameTypes().
void RegisterDetector() {
    engine::Register<Detector>("Detector")
        .Field("time", &Detector::time)
        .Field("balltime", &Detector::balltime)
        .Field("test", &Detector::test)
        .Field("ballTest", &Detector::ballTest)
        .Field("domCount", &Detector::domCount)
        .Field("hitClip", &Detector::hitClip)
        .Method("SetDominoCount", &Detector::SetDominoCount);
}

void Detector::Awake() {
    instance = this;
}

void Detector::OnTriggerExit(engine::Collider& other) {
    using Tamber::Audio::AudioPlayer;
    engine::GameObject& domino = other.gameObject();
    if (!domino.CompareTag("Dom")) return;
    if (std::any_of(counted_.begin(), counted_.end(),
                    [&domino](const engine::Ref<engine::GameObject>& seen) { return seen.get() == &domino; }))
        return;
    counted_.emplace_back(domino);
    if (AudioPlayer::IsInstanceExists())
        AudioPlayer::instance()->PlaySFX(hitClip, engine::Random::Range(0.8f, 1.0f), false);
    test = true;
    ballTest = false;
    ++domTriggerExitCount;
    // Sets the chain timer rather than adding to it: with 0.4 s left, the next fall gives 2 s, not
    // 2.4.
    time = 2;
    engine::Log::Info("Detector: " + std::to_string(domTriggerExitCount) + " of " + std::to_string(domCount) +
                      " dominoes fallen");
    GameUI* ui = GameUI::instance.get();
    if (ui && domCount == domTriggerExitCount && !ui->gameLose) ui->LevelComplete();
}

void Detector::Update() {
    GameUI* ui = GameUI::instance.get();
    if (!ui) return;
    const float dt = engine::Time::deltaTime();
    if (test && !ui->gameWin && !ui->gameLose) {
        time -= dt;
        if (time <= 0) {
            // Stored before LevelFail raises its event, so a listener that reads loss() already
            // finds the cause.
            loss_ = Loss::ChainTimer;
            ui->LevelFail();
            test = false;
        }
    }
    // LevelFail above has set gameLose by now, so two timers running out in one frame give one
    // loss.
    if (ballTest && !ui->gameWin && !ui->gameLose) {
        balltime -= dt;
        if (balltime <= 0) {
            loss_ = Loss::BallTimer;
            ui->LevelFail();
            ballTest = false;
        }
    }
}
