// The ads configuration: the ad networks the app may use, with unit ids and weights per ad kind, as it is
// shipped, downloaded and handed to the Android side.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/json/JsonFields.h"

namespace Tamber::Bridge {

// One ad kind at one network: its share in the weighted choice and its unit ids (none keeps it out).
struct AdsIds {
    int weight = 0;
    std::vector<std::string> adsIds;
};

// One ad network: its name (the key of every network call to the Android side) and its four ad kinds.
struct AdsData {
    std::string key;
    std::string appid;
    AdsIds bannerAds;
    AdsIds interstitialAds;
    AdsIds rewardedVideoAds;
    AdsIds nativeAds;
};

// The whole configuration; networks are asked and weighed in this order.
struct AdsConfig {
    int version = 0;
    std::vector<AdsData> adsDatas;
};

}  // namespace Tamber::Bridge

template <>
struct engine::JsonFields<Tamber::Bridge::AdsIds> {
    static constexpr auto fields =
        std::make_tuple(engine::JsonField("weight", &Tamber::Bridge::AdsIds::weight),
                        engine::JsonField("adsIds", &Tamber::Bridge::AdsIds::adsIds));
    [[nodiscard]] static std::optional<std::string> Check(const Tamber::Bridge::AdsIds& ids) {
        if (ids.weight < 0) return "\"weight\": must be 0 or more, found " + std::to_string(ids.weight);
        return std::nullopt;
    }
};

template <>
struct engine::JsonFields<Tamber::Bridge::AdsData> {
    using D = Tamber::Bridge::AdsData;
    static constexpr auto fields =
        std::make_tuple(engine::JsonField("key", &D::key), engine::JsonField("appid", &D::appid),
                        engine::JsonField("bannerAds", &D::bannerAds),
                        engine::JsonField("interstitialAds", &D::interstitialAds),
                        engine::JsonField("rewardedVideoAds", &D::rewardedVideoAds),
                        engine::JsonField("nativeAds", &D::nativeAds));
};

template <>
struct engine::JsonFields<Tamber::Bridge::AdsConfig> {
    static constexpr auto fields =
        std::make_tuple(engine::JsonField("version", &Tamber::Bridge::AdsConfig::version),
                        engine::JsonField("adsDatas", &Tamber::Bridge::AdsConfig::adsDatas));
    // The weights of one ad kind are added up for the weighted choice: the sum must fit an int.
    [[nodiscard]] static std::optional<std::string> Check(const Tamber::Bridge::AdsConfig& config) {
        using D = Tamber::Bridge::AdsData;
        const std::pair<const char*, Tamber::Bridge::AdsIds D::*> kinds[] = {
            {"bannerAds", &D::bannerAds},
            {"interstitialAds", &D::interstitialAds},
            {"rewardedVideoAds", &D::rewardedVideoAds},
            {"nativeAds", &D::nativeAds}};
        for (const auto& [name, kind] : kinds) {
            std::int64_t sum = 0;
            for (const D& network : config.adsDatas) sum += (network.*kind).weight;
            if (sum > std::numeric_limits<int>::max())
                return "\"adsDatas\": the \"" + std::string(name) + "\" weights add up to " +
                       std::to_string(sum) + ", above " + std::to_string(std::numeric_limits<int>::max());
        }
        return std::nullopt;
    }
};
