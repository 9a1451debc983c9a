// A full-screen cover for scene transitions: it starts closed in `inColor` and opens over `inDuration`
// when the scene starts, then StartOut() closes it in `outColor` over `outDuration`. Each transition raises
// its scene-bound event when it ends; the closing one also raises one when it begins. It runs on unscaled
// time, so a paused game still transitions; the renderer draws the cover on top of everything (headless only
// the timing and the events happen).
#pragma once

#include "engine/core/Math.h"
#include "engine/events/EventList.h"
#include "engine/scene/Component.h"

namespace engine {

class CameraWipe : public Component {
public:
    enum class Style { Fade, Slide };  // the cover's alpha fades, or it slides in from the top
    enum class Phase { In, Open, Out, Covered };

    Color inColor{0, 0, 0, 1};
    float inDuration = 0.5f;
    Color outColor{0, 0, 0, 1};
    float outDuration = 0.5f;
    Style style = Style::Fade;
    EventList onInComplete;
    EventList onOutStart;
    EventList onOutComplete;

    void Start() override;
    void Update() override;

    // Closes the view: onOutStart is raised at once, onOutComplete once it is covered. A call while closing
    // or closed does nothing.
    void StartOut();

    Phase phase() const { return phase_; }
    // How much of the view is covered now: 1 closed, 0 open.
    float coverage() const;
    // The cover's colour now.
    const Color& color() const { return phase_ == Phase::In || phase_ == Phase::Open ? inColor : outColor; }

private:
    void Advance();

    Phase phase_ = Phase::In;
    double phaseStart_ = 0;  // unscaled time the current transition began
    float outFrom_ = 0;      // coverage when the cover began to close
    float progress_ = 0;     // 0..1 through the current transition
    bool started_ = false;
};

template <class E>
struct EnumNames;
template <>
struct EnumNames<CameraWipe::Style> {
    static constexpr std::string_view names[] = {"Fade", "Slide"};
};

}  // namespace engine
