/*
 * Runs the cover as a small state machine, In to Open to Out to Covered, where StartOut() may also
 * cut In short. Start() and StartOut() note the time a transition begins, and Advance(), called
 * from Update() as well, turns the time since then into progress and raises the closing event of
 * the phase. coverage() derives the covered share from phase and progress alone.
 */
#include "engine/render/CameraWipe.h"

#include <algorithm>

#include "engine/core/Trace.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
// Frame times add up in float: a transition that is due within this much counts as done.
constexpr double kSlack = 1e-4;
}  // namespace

// Registers "CameraWipe" (name, fields, methods); called by RegisterEngineTypes().
void RegisterCameraWipe() {
    Register<CameraWipe>("CameraWipe")
        .Field("inColor", &CameraWipe::inColor)
        .Field("inDuration", &CameraWipe::inDuration)
        .Field("outColor", &CameraWipe::outColor)
        .Field("outDuration", &CameraWipe::outDuration)
        .Field("style", &CameraWipe::style)
        .Field("onInComplete", &CameraWipe::onInComplete)
        .Field("onOutStart", &CameraWipe::onOutStart)
        .Field("onOutComplete", &CameraWipe::onOutComplete)
        .Method("StartOut", &CameraWipe::StartOut);
}

void CameraWipe::Start() {
    started_ = true;
    if (phase_ != Phase::In) return;  // StartOut came first
    phaseStart_ = Time::unscaledTime();
    // Advancing at once lets an inDuration of 0 open the view within Start() instead of a frame
    // later.
    Advance();
}

void CameraWipe::Update() {
    Advance();
}

void CameraWipe::StartOut() {
    if (phase_ == Phase::Out || phase_ == Phase::Covered) return;
    // Must be read before phase_ changes, because coverage() depends on it. Called before Start(),
    // this gives 1, so no time is left to close and the first Update() completes it.
    outFrom_ = coverage();
    phase_ = Phase::Out;
    phaseStart_ = Time::unscaledTime();
    progress_ = 0;
    Trace::Write("event", "CameraWipe.onOutStart " + gameObject().name());
    // The new phase is already set, so a handler that calls StartOut() again returns at once.
    onOutStart.Invoke();
    if (started_ && phase_ == Phase::Out) Advance();
}

float CameraWipe::coverage() const {
    switch (phase_) {
        case Phase::In:
            return 1 - progress_;
        case Phase::Open:
            return 0;
        case Phase::Out:
            // Closing from 0.4 covered, halfway through, gives 0.4 + 0.6 * 0.5 = 0.7.
            return outFrom_ + (1 - outFrom_) * progress_;
        case Phase::Covered:
            return 1;
    }
    return 0;
}

void CameraWipe::Advance() {
    if (phase_ != Phase::In && phase_ != Phase::Out) return;
    // Closing from a half-open cover takes the part of the time that is left to cover.
    const double length = phase_ == Phase::In ? inDuration : outDuration * (1 - outFrom_);
    // With outFrom_ at 0.4 and an outDuration of 0.5, length is 0.3 seconds.
    const double elapsed = Time::unscaledTime() - phaseStart_;
    // Passing this test with elapsed at 0 or more means length is above zero, so the division
    // below is sound.
    if (elapsed + kSlack < length) {
        progress_ = static_cast<float>(std::clamp(elapsed / length, 0.0, 1.0));
        return;
    }
    progress_ = 1;
    if (phase_ == Phase::In) {
        // The phase changes before the event, so a handler may call StartOut() right away and
        // close from a coverage of 0.
        phase_ = Phase::Open;
        Trace::Write("event", "CameraWipe.onInComplete " + gameObject().name());
        onInComplete.Invoke();
    } else {
        phase_ = Phase::Covered;
        Trace::Write("event", "CameraWipe.onOutComplete " + gameObject().name());
        onOutComplete.Invoke();
    }
}

}  // namespace engine
