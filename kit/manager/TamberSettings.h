// The kit's settings asset, shipped with the app as a JSON file under assets/config/; the kit manager only
// checks that it was given one.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/assets/Assets.h"
#include "engine/json/JsonFields.h"

namespace Tamber::Manager {

struct TamberSettings {
    std::string SERVICE_UNAVAILABLE = "SERVICE_UNAVAILABLE";
    bool showAnnounce = false;
    bool enableDiffuse = true;
    bool enableRate = true;
    int requestRatingStage = 5;
    bool enableLeaderboard = true;
    bool enableAchievement = true;
    bool enableIAP = true;
    int notifyStage = 1;
    std::string facebookGiftUrl;
    std::string giftCode;
    int giftCoins = 0;
    int adsStartStage = 3;
    int adsSpawnRate = 5;
    std::string marketUrl;
};

}  // namespace Tamber::Manager

template <>
struct engine::JsonFields<Tamber::Manager::TamberSettings> {
    using S = Tamber::Manager::TamberSettings;
    static constexpr auto fields = std::make_tuple(
        engine::JsonField("SERVICE_UNAVAILABLE", &S::SERVICE_UNAVAILABLE),
        engine::JsonField("showAnnounce", &S::showAnnounce),
        engine::JsonField("enableDiffuse", &S::enableDiffuse),
        engine::JsonField("enableRate", &S::enableRate),
        engine::JsonField("requestRatingStage", &S::requestRatingStage),
        engine::JsonField("enableLeaderboard", &S::enableLeaderboard),
        engine::JsonField("enableAchievement", &S::enableAchievement),
        engine::JsonField("enableIAP", &S::enableIAP), engine::JsonField("notifyStage", &S::notifyStage),
        engine::JsonField("facebookGiftUrl", &S::facebookGiftUrl),
        engine::JsonField("giftCode", &S::giftCode), engine::JsonField("giftCoins", &S::giftCoins),
        engine::JsonField("adsStartStage", &S::adsStartStage),
        engine::JsonField("adsSpawnRate", &S::adsSpawnRate), engine::JsonField("marketUrl", &S::marketUrl));
};

// Scene fields name the asset as {"asset": "config/TamberSettings.json"}.
template <>
struct engine::AssetLoader<Tamber::Manager::TamberSettings> {
    // nullptr (logged) when the file is unreadable or not a JSON object.
    static std::shared_ptr<Tamber::Manager::TamberSettings> Load(const std::vector<uint8_t>& bytes,
                                                                 std::string_view assetPath);
};
