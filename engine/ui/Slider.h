// An interface slider: a value between minValue and maxValue, shown by a fill rectangle and a handle,
// set by pressing or dragging along its track.
#pragma once

#include "engine/reflect/EnumNames.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ValueEvent.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumNames<SliderDirection> {
    static constexpr std::string_view names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

// The fill rectangle's anchors span the track from its start to the value; the handle's anchors sit at
// the value. The track is the handle's parent rectangle, else the fill's parent, else the slider's own.
// Setting the value clamps it (and rounds it with wholeNumbers); a change raises onValueChanged with
// the new value, unless set without notification.
class Slider final : public Selectable {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    ValueEvent<float> onValueChanged;

    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    // The value as a fraction of the range, 0..1.
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);
    // Moves the fill and handle to the value.
    void UpdateVisuals();

    void OnEnable() override;
    void OnPointerDown(const PointerEventData& pointer) override;
    void OnDrag(const PointerEventData& pointer) override;

private:
    float Clamped(float candidate) const;
    void Set(float newValue, bool notify);
    void SetFromPointer(const Vector2& screenPoint);
};

}  // namespace engine
