// What the desktop ad simulator answers: which ad kinds are ready and how a full-screen show ends.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace app {

struct FakeAdsAnswers {
    bool interstitialReady = true;   // "isInterstitialAdReady" for every network
    bool rewardedReady = true;       // "isRewardedVideoAdReady" for every network
    bool failToPresent = false;      // a full-screen show fails at once instead of opening the placeholder
    bool combinedDismissal = false;  // Close sends the single "OnAdsDismissed" result instead of the
                                     // per-kind dismissal (as the iOS side does)
    bool noAds = false;              // "isNoAdsEnabled"
    bool neverAnswers = false;       // a full-screen show opens nothing and sends nothing back, as an
                                     // Android side that lost the show
};

// Reads {"interstitialReady": true, ...}; every key is optional, an unknown key or a non-bool value is
// an error (nullopt, with `error` saying which).
std::optional<FakeAdsAnswers> ReadFakeAdsAnswers(const nlohmann::json& value, std::string& error);

}  // namespace app
