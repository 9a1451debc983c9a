// Scenario steps that play the player's hands: the pointer in viewport coordinates of the screen, and keys.
#include "app/ScenarioSteps.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"

namespace app {
namespace {

// {"x": 0..1, "y": 0..1} of the whole screen, origin at the bottom left.
std::optional<std::string> PointerEvent(const nlohmann::json& step, engine::InputEvent::Kind kind) {
    if (!step.contains("x") || !step["x"].is_number() || !step.contains("y") || !step["y"].is_number()) {
        return std::string("a pointer step needs numbers x and y (0..1 of the screen)");
    }
    const engine::Vector2 position(step["x"].get<float>() * static_cast<float>(engine::Screen::width()),
                                   step["y"].get<float>() * static_cast<float>(engine::Screen::height()));
    engine::Input::Push({kind, position, engine::KeyCode::None});
    return std::nullopt;
}

// {"key": "S"}: pressed for one frame and released in the next.
std::optional<std::string> Key(const nlohmann::json& step, GameSession&) {
    const std::string name = step.value("key", std::string());
    auto key = engine::KeyCodeFromName(name);
    if (!key) return "unknown key \"" + name + "\"";
    engine::Input::Push({engine::InputEvent::Kind::KeyDown, {0, 0}, *key});
    return std::nullopt;
}

std::optional<std::string> KeyUp(const nlohmann::json& step, GameSession&) {
    const std::string name = step.value("key", std::string());
    auto key = engine::KeyCodeFromName(name);
    if (!key) return "unknown key \"" + name + "\"";
    engine::Input::Push({engine::InputEvent::Kind::KeyUp, {0, 0}, *key});
    return std::nullopt;
}

}  // namespace

// The pointer and key steps; called by RegisterScenarioSteps().
void RegisterInputSteps() {
    using Kind = engine::InputEvent::Kind;
    ScenarioSteps::Register("pointerDown", [](const nlohmann::json& s, GameSession&) {
        return PointerEvent(s, Kind::PointerDown);
    });
    ScenarioSteps::Register("pointerMove", [](const nlohmann::json& s, GameSession&) {
        return PointerEvent(s, Kind::PointerMove);
    });
    ScenarioSteps::Register(
        "pointerUp", [](const nlohmann::json& s, GameSession&) { return PointerEvent(s, Kind::PointerUp); });
    ScenarioSteps::Register("keyDown", Key);
    ScenarioSteps::Register("keyUp", KeyUp);
}

}  // namespace app
