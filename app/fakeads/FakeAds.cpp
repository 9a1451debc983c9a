/*
 * Turns calls named by method into changes of a placeholder ad and into messages for the game's
 * receiver object. A show records the ad in open_ and then raises the overlay, whose buttons come
 * back through Click, EarnReward and Close. Those three act only while open_ holds an ad, and
 * Close empties it, so a dismissal goes out once per close. Queries are answered from answers_ and
 * the banner flag and change nothing.
 */
#include "app/fakeads/FakeAds.h"

#include <array>
#include <utility>

#include "engine/core/Log.h"

namespace app {
namespace {

// What the activity slot holds: the simulator is shared with the overlay's buttons, which must not
// outlive it.
class FakeAdsActivity final : public engine::AndroidActivity {
public:
    explicit FakeAdsActivity(std::shared_ptr<FakeAds> ads) : ads_(std::move(ads)) {}
    bool Call(std::string_view method, const std::vector<engine::JavaArgument>& arguments) override {
        return ads_->Call(method, arguments);
    }
    bool CallBool(std::string_view method, const std::vector<engine::JavaArgument>& arguments,
                  bool fallback) override {
        return ads_->CallBool(method, arguments, fallback);
    }

private:
    std::shared_ptr<FakeAds> ads_;
};

// The app's Android-side methods that answer nothing and have nothing to show here.
constexpr std::array<std::string_view, 9> kQuietMethods = {"initAds",      "refresh",      "showNativeAd",
                                                           "hideNativeAd", "missionBegin", "missionComplete",
                                                           "missionFail",  "customEvent",  "removeSlash"};

// A quiet method still counts as known: Call returns true for it and logs no error.
bool IsQuiet(std::string_view method) {
    for (std::string_view quiet : kQuietMethods)
        if (quiet == method) return true;
    return false;
}

// The network key: a show's first argument.
std::string KeyOf(const std::vector<engine::JavaArgument>& arguments) {
    // With no arguments, or a first one that is not a string, the key is empty and the show goes
    // ahead with it.
    if (!arguments.empty())
        if (const auto* key = std::get_if<std::string>(&arguments.front())) return *key;
    return std::string();
}

// An ad clicked but not rewarded gives {"clicked":true,"rewarded":false}.
std::string ResultJson(bool clicked, bool rewarded) {
    return std::string("{\"clicked\":") + (clicked ? "true" : "false") +
           ",\"rewarded\":" + (rewarded ? "true" : "false") + "}";
}

}  // namespace

std::shared_ptr<FakeAds> FakeAds::Install(const FakeAdsAnswers& answers) {
    // The simulator must be owned by a shared_ptr, because ShowFullScreen takes weak_from_this()
    // for its buttons.
    auto ads = std::make_shared<FakeAds>(answers);
    engine::AndroidActivity::Install(std::make_unique<FakeAdsActivity>(ads));
    return ads;
}

bool FakeAds::Call(std::string_view method, const std::vector<engine::JavaArgument>& arguments) {
    if (method == "showInterstitialAd") {
        ShowFullScreen(Kind::Interstitial, KeyOf(arguments));
    } else if (method == "showRewardedVideoAd") {
        ShowFullScreen(Kind::RewardedVideo, KeyOf(arguments));
    } else if (method == "showBannerAd") {
        // The flag follows the calls and not ShowBanner's result, so "isBannerAdShown" answers
        // true from here until "hideBannerAd".
        bannerShown_ = true;
        overlay_.ShowBanner(KeyOf(arguments));
    } else if (method == "hideBannerAd") {
        bannerShown_ = false;
        overlay_.HideBanner();
    } else if (!IsQuiet(method)) {
        engine::Log::Error("FakeAds: the Android side has no method \"" + std::string(method) + "\"");
        return false;
    }
    return true;
}

bool FakeAds::CallBool(std::string_view method, const std::vector<engine::JavaArgument>&, bool fallback) {
    if (method == "isInterstitialAdReady") return answers_.interstitialReady;
    if (method == "isRewardedVideoAdReady") return answers_.rewardedReady;
    if (method == "isBannerAdShown") return bannerShown_;
    if (method == "isNoAdsEnabled") return answers_.noAds;
    // A known query with a fixed answer: the caller's fallback is not used and nothing is logged.
    if (method == "isPackageInstalled") return false;
    engine::Log::Error("FakeAds: the Android side has no query \"" + std::string(method) + "\"");
    return fallback;
}

void FakeAds::ShowFullScreen(Kind kind, std::string network) {
    const bool interstitial = kind == Kind::Interstitial;
    // Tested before neverAnswers, so with both set the failure message is still sent. Both early
    // returns leave open_ as it was.
    if (answers_.failToPresent) {
        // The kit knows a failure to present only for interstitials; a rewarded video that cannot open
        // ends as dismissed without a reward, so the game still gets its answer.
        Send(interstitial ? "OnInterstitialDidFailToPresentScreen" : "OnRewardedVideoAdDismissed", network);
        return;
    }
    if (answers_.neverAnswers) {
        engine::Log::Info("FakeAds: the show is swallowed; nothing opens and nothing is sent back");
        return;
    }
    if (open_) engine::Log::Info("FakeAds: a new ad replaces the one that is up");
    // Set before the overlay appears, so the buttons find an open ad from the first press. The new
    // record starts with clicked and rewarded false, whatever the replaced ad had gathered.
    open_ = OpenAd{kind, network};
    // The overlay is a member of this object, so buttons holding a shared_ptr could keep the
    // simulator alive through itself. A press locks the pointer for its own duration and does
    // nothing once the simulator is gone.
    const std::weak_ptr<FakeAds> self = weak_from_this();
    FakeAdOverlay::Buttons buttons{[self] {
                                       if (auto ads = self.lock()) ads->Close();
                                   },
                                   [self] {
                                       if (auto ads = self.lock()) ads->Click();
                                   },
                                   [self] {
                                       if (auto ads = self.lock()) ads->EarnReward();
                                   }};
    // As a phone's SDK does once the ad is on the screen.
    if (overlay_.ShowAd(interstitial ? "Test interstitial" : "Test rewarded video", network, !interstitial,
                        std::move(buttons)))
        Send(interstitial ? "OnInterstitialAdShown" : "OnRewardedVideoAdShown", network);
}

void FakeAds::Click() {
    if (!open_) return;
    // Every press sends its message again; the flag just remembers for Close that there was at
    // least one.
    open_->clicked = true;
    Send(open_->kind == Kind::Interstitial ? "OnInterstitialAdClicked" : "OnRewardedVideoAdClicked",
         open_->network);
}

void FakeAds::EarnReward() {
    if (!open_ || open_->kind != Kind::RewardedVideo) return;
    if (open_->rewarded) return;  // one reward per video
    // Marked before the message goes out, so a further press stops at the check above. Close later
    // reports this flag in the combined result.
    open_->rewarded = true;
    overlay_.ShowRewardEarned();
    Send("OnRewardedVideoAdDidRewardUser", open_->network);
}

void FakeAds::Close() {
    if (!open_) return;
    // The record is moved out first because the dismissal still needs its kind, network and flags.
    // By the time the message is sent open_ is empty and the placeholder hidden, so openAd()
    // already reports none.
    const OpenAd ad = std::move(*open_);
    open_.reset();
    overlay_.HideAd();
    if (answers_.combinedDismissal) {
        Send("OnAdsDismissed", ResultJson(ad.clicked, ad.rewarded));
    } else {
        Send(ad.kind == Kind::Interstitial ? "OnInterstitialAdDismissed" : "OnRewardedVideoAdDismissed",
             ad.network);
    }
}

void FakeAds::Send(std::string_view method, std::string text) {
    engine::AndroidMessages::Send(std::string(kReceiver), std::string(method), std::move(text));
}

}  // namespace app
