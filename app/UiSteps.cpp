// Scenario steps that work the interface by object path: press a button or toggle, drag a slider.
#include "app/GameSession.h"
#include "app/ScenarioSteps.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace app {
namespace {

std::string ObjectPath(const nlohmann::json& step) {
    return step.contains("object") && step["object"].is_string() ? step["object"].get<std::string>()
                                                                 : std::string();
}

// {"do": "press", "object": "Canvas/Panel/Button"}: a click as the player makes it. A control that is
// not interactable (itself or through its groups) takes no click, as on the screen; the trace says so.
std::optional<std::string> Press(const nlohmann::json& step, GameSession& session) {
    const std::string path = ObjectPath(step);
    engine::GameObject* object = session.world().Find(path);
    if (!object) return "press: no active object \"" + path + "\"";
    bool pressed = false;
    if (auto* button = object->GetComponent<engine::Button>()) {
        pressed = button->Press();
    } else if (auto* toggle = object->GetComponent<engine::Toggle>()) {
        pressed = toggle->Press();
    } else {
        return "press: \"" + path + "\" has no Button or Toggle";
    }
    if (!pressed) engine::Log::Info("press: \"" + path + "\" is not interactable; nothing happens");
    return std::nullopt;
}

// {"do": "dragSlider", "object": "Canvas/Panel/Slider", "value": v} or {..., "fraction": 0..1}: the
// value a drag to that point would give, with the notification a drag raises.
std::optional<std::string> DragSlider(const nlohmann::json& step, GameSession& session) {
    const std::string path = ObjectPath(step);
    engine::GameObject* object = session.world().Find(path);
    if (!object) return "dragSlider: no active object \"" + path + "\"";
    auto* slider = object->GetComponent<engine::Slider>();
    if (!slider) return "dragSlider: \"" + path + "\" has no Slider";
    const bool byValue = step.contains("value") && step["value"].is_number();
    const bool byFraction = step.contains("fraction") && step["fraction"].is_number();
    if (byValue == byFraction)
        return std::string("dragSlider needs a number \"value\" or \"fraction\" (0..1)");
    if (!slider->isActiveAndEnabled() || !slider->IsInteractable()) {
        engine::Log::Info("dragSlider: \"" + path + "\" is not interactable; nothing happens");
        return std::nullopt;
    }
    if (byValue) {
        slider->SetValue(step["value"].get<float>());
    } else {
        slider->SetNormalizedValue(step["fraction"].get<float>());
    }
    return std::nullopt;
}

}  // namespace

// The button and slider steps; called by RegisterScenarioSteps().
void RegisterUiSteps() {
    ScenarioSteps::Register("press", Press);
    ScenarioSteps::Register("dragSlider", DragSlider);
}

}  // namespace app
