// Runs a scenario headless: first scene, stored settings, seed, frame time, timed steps and a stop
// condition; prints the trace of what the game did.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"

namespace app {

// One timed step: its kind ("do") and the whole step as written.
struct Step {
    double at = 0;
    std::string kind;
    nlohmann::json data;
};

// A scenario file as read: every field checked for its kind and range.
struct Scenario {
    std::string scene;
    std::string buildList;  // another build list than scenes/build.json
    nlohmann::json settings = nlohmann::json::object();
    uint32_t seed = 1;
    float frameTime = 1.0f / 60.0f;
    std::vector<Step> steps;
    double stopAt = 30;
    std::string stopWhen;                   // stop after the first trace line containing this
    std::optional<FakeAdsAnswers> fakeAds;  // the desktop ad simulator, with these answers
    // Where the kit's web requests go: an address, or {"port": N, "answers": {...}} served here.
    nlohmann::json webServer;
};

// Reads a scenario's text; nothing and an error naming the field at fault when it is not a valid scenario.
std::optional<Scenario> ReadScenarioText(std::string_view text, std::string& error);

// The exit code: 0 when the scenario ran to its stop, 1 when the file or a step was at fault.
int RunScenario(const std::filesystem::path& file, SessionOptions options, std::ostream& out);

}  // namespace app
