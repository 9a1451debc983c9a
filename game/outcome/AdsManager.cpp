#include "game/outcome/AdsManager.h"

#include "engine/reflect/Registry.h"

// Registers "AdsManager" (name, fields, methods); called by RegisterGameTypes().
void RegisterAdsManager() {
    engine::Register<AdsManager>("AdsManager")
        .Field("adid", &AdsManager::adid)
        .Method("ShowAds", &AdsManager::ShowAds);
}
