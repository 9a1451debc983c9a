// The kit's start-up object: lives for the whole run, and when it starts makes the Android start-up call,
// keeps the screen awake, initialises the ads bridge and reports the launch count. Also the kit's debug log.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kit/manager/TamberSettings.h"
#include "kit/utils/Singleton.h"

namespace Tamber::Manager {

class TamberManager : public Utils::Singleton<TamberManager> {
public:
    std::shared_ptr<TamberSettings> settings;  // the kit's settings asset, set in the scene

    // Gate of Log; off unless a developer switches it on.
    static inline bool enableDebug = false;
    static constexpr std::string_view ENABLE_DEBUG = "ENABLE_DEBUG";
    static constexpr std::string_view ENABLE_DEBUG_VALUE = "1";
    // Stored-settings key of the number of the next launch, counted from 1.
    static constexpr std::string_view PREF_KEY_PLAY_TIMES = "PREF_KEY_PLAY_TIMES";

    void Awake() override;
    void Start() override;

    // Writes to the engine's information log only while enableDebug is set.
    static void Log(const std::string& log);
    // Always writes to the engine's error log.
    static void LogError(const std::string& log);
};

}  // namespace Tamber::Manager
