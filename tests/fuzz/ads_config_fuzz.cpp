// The ads configuration (shipped, stored or downloaded): a configuration that is read can be weighed for
// every ad kind without overflow, and writes back to text that reads as the same configuration.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/json/JsonRecord.h"
#include "kit/bridge/AdsConfig.h"
#include "kit/bridge/AdsManager.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Tamber::Bridge;
    const auto config = engine::FromJson<AdsConfig>(fuzz::Text(data, size));
    if (!config) {
        fuzz::Check(!config.error.empty(), "a refused configuration has no error");
        return 0;
    }
    const std::string written = engine::ToJson(*config);
    const auto again = engine::FromJson<AdsConfig>(written);
    fuzz::Check(again && engine::ToJson(*again) == written,
                "the configuration does not read back as written");
    for (AdsIds AdsData::*kind :
         {&AdsData::bannerAds, &AdsData::interstitialAds, &AdsData::rewardedVideoAds, &AdsData::nativeAds}) {
        std::vector<AdsIds> list;
        for (const AdsData& network : config->adsDatas) list.push_back(network.*kind);
        const int chosen = AdsManager::GetAdsByWeight(list);
        fuzz::Check(chosen == -1 || (chosen >= 0 && static_cast<size_t>(chosen) < list.size() &&
                                     !list[static_cast<size_t>(chosen)].adsIds.empty()),
                    "the weighted choice picked no valid network");
    }
    return 0;
}
