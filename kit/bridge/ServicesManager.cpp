/*
 * Makes ServicesManager known to the engine's registry, so that its leaderboard lists and some of
 * its methods can be reached by name.
 */
#include "kit/bridge/ServicesManager.h"

#include "engine/reflect/Registry.h"

namespace Tamber::Bridge {
// Registers "Tamber.Bridge.ServicesManager" (name, fields, methods); called by RegisterKitTypes().
void RegisterServicesManager() {
    // SubmitScore, LogEvent and the three bool queries are not registered here.
    engine::Register<ServicesManager>("Tamber.Bridge.ServicesManager")
        .Field("iOSLeaderboardID", &ServicesManager::iOSLeaderboardID)
        .Field("androidLeaderboardID", &ServicesManager::androidLeaderboardID)
        .Method("Initialize", &ServicesManager::Initialize)
        .Method("OpenURL", &ServicesManager::OpenURL)
        .Method("OpenLeaderboard", &ServicesManager::OpenLeaderboard)
        .Method("SetupNetwork", &ServicesManager::SetupNetwork);
}

}  // namespace Tamber::Bridge
