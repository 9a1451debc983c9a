/*
 * Shows a level's tip when the level is built and, after enough failed tries, offers a button that
 * draws the first leg of a winning aim. OnLevelBuilt must run first for each level, with the ball
 * still at its start: it resets the state, reads the table if needed and decides whether the hint
 * is offered. ShowHint then draws from that saved state, once per built level. A win or loss event
 * ends the try, which hides the drawing and blocks the hint until the next level is built.
 */
#include "game/flow/LevelHints.h"

#include <cstdio>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Text.h"
#include "game/flow/GameTexts.h"
#include "game/flow/LevelStars.h"
#include "game/flow/RouteGhost.h"
#include "kit/audio/AudioPlayer.h"
#include "kit/manager/GameEvent.h"

namespace {
using Tamber::Manager::GameEvent;

std::string TwoPlaces(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}
}  // namespace

// Registers "LevelHints" (name, fields, methods); called by RegisterGameTypes().
void RegisterLevelHints() {
    engine::Register<LevelHints>("LevelHints")
        .Field("hintsFile", &LevelHints::hintsFile)
        .Field("failsBeforeHint", &LevelHints::failsBeforeHint)
        .Field("hintButton", &LevelHints::hintButton)
        .Field("aimHint", &LevelHints::aimHint)
        .Field("tipLabel", &LevelHints::tipLabel)
        .Field("routeHint", &LevelHints::routeHint)
        .Field("routeGhost", &LevelHints::routeGhost)
        .Field("ball", &LevelHints::ball)
        .Field("randomLevelTip", &LevelHints::randomLevelTip)
        .Method("ShowHint", &LevelHints::ShowHint);
}

void LevelHints::OnEnable() {
    // Each Add here has its matching Remove in OnDisable, so outcome events arrive only while the
    // component is enabled.
    GameEvent::GameWin.Add(this, &LevelHints::OnGameWin);
    GameEvent::GameLose.Add(this, &LevelHints::OnGameLose);
}

void LevelHints::OnDisable() {
    GameEvent::GameWin.Remove(this, &LevelHints::OnGameWin);
    GameEvent::GameLose.Remove(this, &LevelHints::OnGameLose);
}

void LevelHints::OnLevelBuilt(int level, int templateIndex) {
    template_ = templateIndex;
    turn_.reset();
    tip_.clear();
    offered_ = shown_ = tryOver_ = false;
    // The start pose is saved now because the ball may have moved or turned by the time ShowHint
    // runs, and the hint's turn is measured from this pose.
    if (ball) {
        ballStart_ = ball->position();
        ballRotation_ = ball->rotation();
    }

    // A table once read is kept for later levels. After a failed read it stays empty, so the next
    // level built tries again.
    if (!table_) {
        // Read through the asset store, which says what is missing; a level plays on without its hints.
        if (const std::optional<std::string> text = engine::Assets::ReadText(hintsFile))
            table_ = LevelHintTable::Parse(*text, engine::Assets::Describe(hintsFile));
        else
            engine::Log::Error("LevelHints: no hints table \"" + hintsFile +
                               "\"; the levels show no tips and offer no hints");
    }
    const LevelHint* entry = table_ ? table_->Find(templateIndex) : nullptr;
    // Logged only when there is a table, since a failed load has already been reported.
    if (table_ && !entry)
        engine::Log::Error("LevelHints: the hints table has no entry for level " +
                           std::to_string(templateIndex) + "; it shows no tip and offers no hint");
    if (entry) {
        turn_ = entry->turn;
        tip_ = entry->tip;
    }
    // A random level past the last one says so, whatever its own tip.
    if (level != templateIndex) tip_ = randomLevelTip;

    if (!tip_.empty()) {
        // For level 12 built from template 4 this gives "12 (level 4 at random)".
        const std::string which = level == templateIndex ? std::to_string(level)
                                                         : std::to_string(level) + " (level " +
                                                               std::to_string(templateIndex) + " at random)";
        engine::Log::Info("LevelHints: level " + which + " shows the tip \"" + tip_ + "\"");
        if (aimHint) aimHint->SetActive(false);
        if (tipLabel) tipLabel->gameObject().SetActive(true);
        // The text tables may still be loading, so a routine fills the label once they are ready.
        StartRoutine(ShowTipWhenReady());
    }
    if (routeHint) routeHint->SetActive(false);
    if (routeGhost) routeGhost->Hide();

    // Tries are looked up under the level asked for, while the turn comes from the template; the
    // two numbers differ for a random level. The offer is decided only here, so a loss during this
    // play cannot bring up the button before the next build.
    const int fails = LevelStars::Tries(level);
    offered_ = turn_.has_value() && fails >= failsBeforeHint;
    if (hintButton) hintButton->SetActive(offered_);
    if (offered_)
        engine::Log::Info("LevelHints: " + std::to_string(fails) + " tries of level " +
                          std::to_string(level) + " did not win; its Hint button shows");
}

engine::Routine LevelHints::ShowTipWhenReady() {
    while (!GameTexts::Ready()) co_await engine::WaitForEndOfFrame();
    // The tip is read after the wait, so if another level was built meanwhile, its tip is the one
    // shown.
    if (engine::Text* label = tipLabel.get(); label && !tip_.empty()) label->text = GameTexts::Get(tip_);
}

void LevelHints::ShowHint() {
    // A press counts only while the hint is on offer, not yet shown, and the try is still open.
    if (!offered_ || shown_ || tryOver_ || !turn_) return;
    using Tamber::Audio::AudioPlayer;
    if (AudioPlayer::IsInstanceExists()) AudioPlayer::instance()->PlaySFXWithRandomPitch(0.8f, 1.0f);
    shown_ = true;
    if (hintButton) hintButton->SetActive(false);
    if (aimHint) aimHint->SetActive(false);
    if (tipLabel) tipLabel->gameObject().SetActive(false);
    if (routeHint) routeHint->SetActive(true);
    // The turn is a yaw from the ball's start, positive to the right.
    const engine::Vector3 direction =
        ballRotation_ * engine::math::FromEuler(engine::Vector3(0, *turn_, 0)) * engine::math::Forward;
    std::string to = "nothing is drawn";
    if (routeGhost) {
        // Drawing starts from the saved position, not from where the ball is now; the returned end
        // point goes into the log line.
        const engine::Vector3 end = routeGhost->Show(ballStart_, direction);
        to = (routeGhost->struck() ? "up to its first hit at (" : "to the end of the aim at (") +
             TwoPlaces(end.x) + ", " + TwoPlaces(end.z) + ")";
    } else {
        engine::Log::Error("LevelHints: no route ghost in the scene; the hint shows only its text");
    }
    engine::Log::Info("LevelHints: the hint shows the first leg of level " + std::to_string(template_) +
                      ", a turn of " + TwoPlaces(*turn_) + " degrees, " + to);
}

void LevelHints::OnGameWin() {
    EndTry();
}

void LevelHints::OnGameLose() {
    EndTry();
}

void LevelHints::EndTry() {
    // The first outcome closes the try; a further event changes nothing.
    if (tryOver_) return;
    tryOver_ = true;
    if (routeGhost) routeGhost->Hide();
}
