// Routes the primary pointer to the interface each frame: the topmost hit control takes a press, gets
// drags while held, and a release over the same control is a click.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/EngineModule.h"
#include "engine/scene/Ref.h"

namespace engine {

class Canvas;
class Graphic;
class Selectable;

// An engine module: add it to the world after the InputModule, so it reads this frame's pointer before
// any component runs. A hit is the last-drawn raycast-target graphic under the pointer whose groups
// block raycasts; the control that takes it is the first enabled Selectable at or above that graphic,
// and only while it is interactable. Raw engine::Input is not consumed: gameplay asks PressTakenByControl
// and leaves a press alone that a control took.
class EventSystem final : public EngineModule {
public:
    EventSystem();
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The event system of the frame loop: the one made last, until it goes; nullptr when there is none.
    static EventSystem* Current();
    // Whether the primary pointer's press (held now, or released this frame) landed on an interactable
    // control. Such a press belongs to the control alone. False without an event system.
    static bool PressTakenByControl();

    void EarlyUpdate(World& world) override;
    void SceneLoaded(World&, std::string_view) override { pressed_.Reset(); }

    // The topmost raycast-target graphic under a screen point, or nullptr.
    Graphic* Raycast(World& world, const Vector2& screenPoint);
    // The control a press on the graphic reaches, or nullptr.
    static Selectable* ControlFor(Graphic* graphic);
    // The control held down, if any.
    Selectable* pressed() const { return pressed_.get(); }

private:
    Ref<Selectable> pressed_;
    bool pressTaken_ = false;  // kept across scene loads: a finger held through a reload is the same press
    Vector2 pressPosition_{0, 0};
    Vector2 lastPosition_{0, 0};
    std::vector<Canvas*> canvases_;
};

}  // namespace engine
