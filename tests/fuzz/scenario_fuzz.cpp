// Scenario files: a file that is read has times the run can reach and an end it will come to; one that is
// refused says which field is at fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ScenarioRunner.h"
#include "app/ScenarioSteps.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto scenario = app::ReadScenarioText(fuzz::Text(data, size), error);
    if (!scenario) {
        fuzz::Check(!error.empty(), "a refused scenario has no error");
        return 0;
    }
    fuzz::Check(scenario->frameTime >= 1e-4f && scenario->frameTime <= 1.0f,
                "a frame time the clock cannot use");
    fuzz::Check(scenario->stopAt >= 0 && scenario->stopAt <= 3600, "a stop time out of range");
    for (const app::Step& step : scenario->steps) {
        fuzz::Check(step.at >= 0 && step.at <= 3600, "a step time out of range");
        fuzz::Check(app::ScenarioSteps::Find(step.kind) != nullptr, "a step of no known kind");
    }
    return 0;
}
