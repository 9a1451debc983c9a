/*
 * Runs the kit's start-up steps in Start, each guarded on its own: a missing activity, ads bridge,
 * analytics manager or settings store skips only the work that needs it. The launch count is read
 * from the store, reported to analytics and written back raised by one.
 */
#include "kit/manager/TamberManager.h"

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Registry.h"
#include "engine/settings/StoredSettings.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/bridge/AdsManager.h"
#include "kit/bridge/TamberUtils.h"

namespace Tamber::Manager {
// Registers "Tamber.Manager.TamberManager" (name, fields, methods); called by RegisterKitTypes().
void RegisterTamberManager() {
    engine::Register<TamberManager>("Tamber.Manager.TamberManager")
        .Field("settings", &TamberManager::settings);
}

void TamberManager::Awake() {
    // Only logged: start-up carries on, as nothing in Awake or Start reads the settings.
    if (!settings) engine::Log::Error("Please assign TamberSettings...");
    Singleton::Awake();
    engine::DontDestroyOnLoad(gameObject());
}

void TamberManager::Start() {
    if (engine::AndroidActivity* activity = TamberUtils::GetAndroidActivity())
        activity->Call("removeSlash", {});
    engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
    if (Bridge::AdsManager::IsInstanceExists()) Bridge::AdsManager::instance()->Initialize();

    engine::StoredSettings* stored = engine::StoredSettings::Current();
    if (!stored) engine::Log::Error("TamberManager: no stored settings; the launch count starts at 1");
    // The store holds the number of the launch now starting. The first run finds no key, reports 1
    // and writes 2; the second reads and reports 2 and writes 3.
    const int playTimes = stored ? stored->GetInt(PREF_KEY_PLAY_TIMES, 1) : 1;
    const Analytics::EventData::Dictionary data{{"playTimes", std::to_string(playTimes)}};
    if (Analytics::AnalyticsManager::IsInstanceExists())
        Analytics::AnalyticsManager::instance()->CustomEvent("playTimes", data);
    if (stored) stored->SetInt(PREF_KEY_PLAY_TIMES, playTimes + 1);
    Log("TamberManager: launch " + std::to_string(playTimes) + " started; ads bridge " +
        (Bridge::AdsManager::IsInstanceExists() ? "initialised" : "absent"));
}

void TamberManager::Log(const std::string& log) {
    // The flag is tested after the caller has built its string, so that cost is paid with logging
    // off too.
    if (enableDebug) engine::Log::Info(log);
}

void TamberManager::LogError(const std::string& log) {
    engine::Log::Error(log);
}

}  // namespace Tamber::Manager
