// Base of the interface controls (buttons, sliders, toggles): the interactable switch, the pointer
// calls from the event system and the colour tint of the target graphic.
#pragma once

#include "engine/core/Math.h"
#include "engine/reflect/EnumNames.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

enum class Transition { None, ColorTint };
template <>
struct EnumNames<Transition> {
    static constexpr std::string_view names[] = {"None", "ColorTint"};
};

// With ColorTint the target graphic (the field, else a graphic on the same object) is tinted
// normalColor, pressedColor while held, or disabledColor when not interactable, times colorMultiplier.
class Selectable : public Component {
public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    float colorMultiplier = 1;

    // The control's own switch and every enabled group above it.
    bool IsInteractable() const;
    Graphic* TargetGraphic() const;

    // From the event system. A press goes down and up on the same control: a click.
    virtual void OnPointerDown(const PointerEventData& pointer);
    virtual void OnDrag(const PointerEventData& pointer) { (void)pointer; }
    virtual void OnPointerUp(const PointerEventData& pointer);
    virtual void OnPointerClick(const PointerEventData& pointer) { (void)pointer; }

    void OnEnable() override { RefreshTint(); }
    void OnDisable() override;
    // Follows changes of the switch and of the groups.
    void LateUpdate() override { RefreshTint(); }
    void RefreshTint();

private:
    bool pressed_ = false;
};

}  // namespace engine
