#include "kit/bridge/ServicesManager.h"

#include "engine/reflect/Registry.h"

namespace Tamber::Bridge {
namespace {
const bool registered = engine::Register<ServicesManager>("Tamber.Bridge.ServicesManager")
                            .Field("iOSLeaderboardID", &ServicesManager::iOSLeaderboardID)
                            .Field("androidLeaderboardID", &ServicesManager::androidLeaderboardID)
                            .Method("Initialize", &ServicesManager::Initialize)
                            .Method("OpenURL", &ServicesManager::OpenURL)
                            .Method("OpenLeaderboard", &ServicesManager::OpenLeaderboard)
                            .Method("SetupNetwork", &ServicesManager::SetupNetwork);
}  // namespace
}  // namespace Tamber::Bridge
