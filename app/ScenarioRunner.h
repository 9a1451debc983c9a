// Runs a scenario headless: first scene, stored settings, seed, frame time, timed steps and a stop
// condition; prints the trace of what the game did.
#pragma once

#include <filesystem>
#include <ostream>

#include "app/GameSession.h"

namespace app {

// The exit code: 0 when the scenario ran to its stop, 1 when the file or a step was at fault.
int RunScenario(const std::filesystem::path& file, SessionOptions options, std::ostream& out);

}  // namespace app
