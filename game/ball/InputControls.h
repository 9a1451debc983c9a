// Turns the ball about its vertical axis while the player drags sideways: fast with the finger level with
// where it pressed, finely once the finger has moved down (or up) the screen, so a thumb reaches every aim
// and still settles on a narrow one. The turn follows the finger's path alone, whatever the frame rate.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class PlayerControl;
class RayCastReflection;

class InputControls : public engine::Component {
public:
    static inline engine::Ref<InputControls> instance;  // declared for scene tools; nothing assigns it
    float speed = 240;       // degrees per view width of sideways drag, finger level with the press
    float fineSpeed = 20;    // degrees per view width once the finger is fineAt away from the press's row
    float fineFrom = 0.08f;  // view widths up or down from the press where the turn starts to slow
    float fineAt = 0.25f;    // view widths up or down from the press from where the turn is fineSpeed

    void Start() override;
    void Update() override;
    void OnDisable() override { tracking = false; }

    // Degrees per view width of sideways drag with the finger `rows` view widths above or below the press.
    float Gain(float rows) const;
    // Degrees the ball turns for a straight stroke from `from` to `to`, both in view widths from the press
    // (x sideways, y up): the sideways travel times the gain along the way. Strokes laid end to end add up,
    // so a drag split into more moves turns the ball by the same angle.
    float Turn(engine::Vector2 from, engine::Vector2 to) const;

private:
    // The integral of Gain from the press's row to `rows`.
    float GainIntegral(float rows) const;
    // The pointer's position in view widths from the bottom left of the main camera's view.
    engine::Vector2 InWidths(engine::Vector2 screen) const;

    engine::Vector3 startPos{0, 0, 0};  // the pointer at the previous frame, view widths
    engine::Vector3 endPos{0, 0, 0};    // the pointer at this frame, view widths
    engine::Vector2 pressPos{0, 0};     // where the drag began, view widths
    bool tracking = false;              // startPos holds where the ball's own press was last frame
    engine::Ref<PlayerControl> pc;
    engine::Ref<RayCastReflection> rcr;
};
