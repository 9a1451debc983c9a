// Registers the interface components, bases before the types built on them (one file keeps the order).
#include "engine/reflect/Registry.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Font.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {
namespace {

// Transform registers itself in engine/scene/Transform.cpp, whose initialiser runs first (the engine's
// objects are linked in path order, and engine/scene comes before engine/ui).
const bool registered = [] {
    // The lambda runs once, while this constant is initialised. The strings are the names by which
    // types and fields are looked up, so renaming a C++ member is harmless while changing its
    // string breaks scene files that use the old one. measuredSize_ and measured_ stay out because
    // they are working state, not settings.
    Register<RectTransform>("RectTransform")
        .Base<Transform>()
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    Register<Canvas>("Canvas").Field("sortingOrder", &Canvas::sortingOrder);
    Register<CanvasScaler>("CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    // The interactable value set here reaches controls through CanvasGroup::EffectiveFor, which
    // Selectable::IsInteractable consults.
    Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

    // padding is a plain Vector4 whose components mean left, right, top, bottom, as Arrange reads
    // them; this differs from a sprite's border, which runs left, bottom, right, top.
    Register<GridLayoutGroup>("GridLayoutGroup")
        .Field("padding", &GridLayoutGroup::padding)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount)
        .Field("childAlignment", &GridLayoutGroup::childAlignment);

    // Graphic is abstract, since Populate is pure virtual; its entry exists for the types below
    // that name it as their base. The state tint is left out, so a pressed or disabled look is not
    // stored as if it were the graphic's colour.
    Register<Graphic>("Graphic")
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget);
    // Only the fields Image adds are listed; color and raycastTarget belong to the Graphic entry.
    Register<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
    // uvRect is read by FieldTraits<Rect> as four numbers: [0, 0, 0.5, 1] shows the left half of
    // the texture.
    Register<RawImage>("RawImage")
        .Base<Graphic>()
        .Field("texture", &RawImage::texture)
        .Field("uvRect", &RawImage::uvRect);
    Register<Text>("Text")
        .Base<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("lineSpacing", &Text::lineSpacing);

    // Has to come before Button, Slider and Toggle, which name it as their base. pressed_ is not
    // registered, so a press in progress is not treated as a setting.
    Register<Selectable>("Selectable")
        .Field("interactable", &Selectable::interactable)
        .Field("transition", &Selectable::transition)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("normalColor", &Selectable::normalColor)
        .Field("pressedColor", &Selectable::pressedColor)
        .Field("disabledColor", &Selectable::disabledColor)
        .Field("colorMultiplier", &Selectable::colorMultiplier);
    Register<Button>("Button").Base<Selectable>().Field("onClick", &Button::onClick);
    // SetValue is registered beside the value field, so the slider can be changed by a named call
    // as well as by a stored value.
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
    // SetIsOn is likewise reachable by name, next to the isOn field.
    Register<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("isOn", &Toggle::isOn)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn);
    // The value itself carries no information; it gives the constant an initialiser, which is what
    // makes the lambda run.
    return true;
}();

}  // namespace
}  // namespace engine
