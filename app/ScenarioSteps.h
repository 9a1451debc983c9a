// The kinds of timed step a scenario can take; modules add their own (pointer, buttons, Android messages).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

class GameSession;

class ScenarioSteps {
public:
    // Runs one step; an error text when the step cannot be carried out.
    using Handler =
        std::function<std::optional<std::string>(const nlohmann::json& step, GameSession& session)>;

    static void Register(std::string kind, Handler handler);
    static const Handler* Find(std::string_view kind);
};

// Registers every kind of step (the built-in ones, pointer and keys, buttons and sliders); called by the
// launcher and the tests' main before a scenario runs. A second call does nothing.
void RegisterScenarioSteps();

}  // namespace app
