/*
 * Turns presses, drags and calls from code into one clamped value and mirrors it in the anchors of
 * two optional rectangles. A pointer position becomes a fraction of the track, then a value in the
 * range, and ends in Set, which stores it, moves the visuals and only then raises the event. The
 * fields are public and can be written directly, so OnEnable and normalizedValue clamp again
 * instead of relying on what is stored.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
int AxisOf(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
}  // namespace

// Registers "Slider" (name, fields, methods); called by RegisterEngineTypes().
void RegisterSlider() {
    Register<Slider>("Slider")
        .Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("value", &Slider::value)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue);
}

float Slider::Clamped(float candidate) const {
    // Either bound may be the larger one, while std::clamp needs them in ascending order.
    const float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
    float result = std::clamp(candidate, low, high);
    if (wholeNumbers) result = std::round(result);
    return result;
}

void Slider::Set(float newValue, bool notify) {
    const float next = Clamped(newValue);
    // An unchanged value raises no event, but the visuals are still refreshed because the range or
    // direction may have changed since.
    if (next == value) {
        UpdateVisuals();
        return;
    }
    value = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value);
}

void Slider::SetValue(float newValue) {
    Set(newValue, true);
}
void Slider::SetValueWithoutNotify(float newValue) {
    Set(newValue, false);
}

float Slider::normalizedValue() const {
    // Avoids a division by zero. A descending range works because both differences change sign:
    // from 10 down to 0, value 3 gives -7 / -10 = 0.7.
    if (minValue == maxValue) return 0;
    return std::clamp((Clamped(value) - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float fraction = normalizedValue();
    const int axis = AxisOf(direction);
    const bool reversed = Reversed(direction);
    if (RectTransform* fill = fillRect.get()) {
        Vector2 low(0, 0), high(1, 1);
        if (reversed) {
            // At fraction 0.25 the fill spans 0.75..1 when reversed and 0..0.25 otherwise; the
            // other axis keeps the full 0..1.
            low[axis] = 1 - fraction;
        } else {
            high[axis] = fraction;
        }
        fill->anchorMin = low;
        fill->anchorMax = high;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 low(0, 0), high(1, 1);
        low[axis] = high[axis] = reversed ? 1 - fraction : fraction;
        handle->anchorMin = low;
        handle->anchorMax = high;
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Corrects a value written straight to the field, without raising onValueChanged.
    value = Clamped(value);
    UpdateVisuals();
}

void Slider::SetFromPointer(const Vector2& screenPoint) {
    const Transform* track = &transform();
    if (RectTransform* handle = handleRect.get(); handle && handle->parent()) {
        track = handle->parent();
    } else if (RectTransform* fill = fillRect.get(); fill && fill->parent()) {
        track = fill->parent();
    }
    // A parent may be a plain Transform, which has no rectangle to measure the pointer against.
    const auto* trackRect = dynamic_cast<const RectTransform*>(track);
    if (!trackRect) return;
    const auto local = trackRect->ScreenToLocal(screenPoint);
    const Rect area = trackRect->rect();
    const int axis = AxisOf(direction);
    const float length = area.size()[axis];
    if (!local || length <= 0) return;
    // With the area starting at -80 and 160 long, a local 40 gives 0.75, or 0.25 when reversed.
    // Points beyond either end hold that end's value.
    float fraction = std::clamp(((*local)[axis] - area.min()[axis]) / length, 0.0f, 1.0f);
    if (Reversed(direction)) fraction = 1 - fraction;
    SetNormalizedValue(fraction);
}

void Slider::OnPointerDown(const PointerEventData& pointer) {
    Selectable::OnPointerDown(pointer);
    SetFromPointer(pointer.position);
}

void Slider::OnDrag(const PointerEventData& pointer) {
    SetFromPointer(pointer.position);
}

}  // namespace engine
