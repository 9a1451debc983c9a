#include "game/outcome/AdsManager.h"

#include "engine/reflect/Registry.h"

namespace {
const bool registered = engine::Register<AdsManager>("AdsManager")
                            .Field("adid", &AdsManager::adid)
                            .Method("ShowAds", &AdsManager::ShowAds);
}  // namespace
