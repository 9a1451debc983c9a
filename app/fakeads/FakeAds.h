// The desktop ad simulator: a stand-in Android side that answers the kit's ad, analytics and platform
// calls, shows a placeholder for each full-screen ad and a strip for the banner, and sends AdsManager the
// messages a phone would when the placeholder's buttons are pressed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/fakeads/FakeAdOverlay.h"
#include "app/fakeads/FakeAdsAnswers.h"
#include "engine/platform/AndroidActivity.h"

namespace app {

class FakeAds : public std::enable_shared_from_this<FakeAds> {
public:
    enum class Kind { Interstitial, RewardedVideo };

    // The scene object the Android side addresses its messages to.
    static constexpr std::string_view kReceiver = "AdsManager";

    explicit FakeAds(FakeAdsAnswers answers) : answers_(answers) {}

    // Makes a simulator the current Android activity (replacing any other) and hands it back; it stays
    // until the activity is uninstalled or replaced.
    static std::shared_ptr<FakeAds> Install(const FakeAdsAnswers& answers);

    // The Android side's methods. Call: false for a method the app's Android side does not have.
    // CallBool: the answer, or `fallback` (logged) for a method it does not have.
    bool Call(std::string_view method, const std::vector<engine::JavaArgument>& arguments);
    bool CallBool(std::string_view method, const std::vector<engine::JavaArgument>& arguments, bool fallback);

    // The placeholder's buttons. Click and EarnReward leave the ad up (EarnReward shows the reward as
    // earned and pays once); Close takes it down and reports the dismissal. Each does nothing while no
    // full-screen ad is up (EarnReward also for interstitials).
    void Click();
    void EarnReward();
    void Close();

    FakeAdsAnswers& answers() { return answers_; }
    // The kind of full-screen ad that is up, if any.
    std::optional<Kind> openAd() const { return open_ ? std::optional(open_->kind) : std::nullopt; }
    bool bannerShown() const { return bannerShown_; }
    const FakeAdOverlay& overlay() const { return overlay_; }

private:
    struct OpenAd {
        Kind kind;
        std::string network;
        bool clicked = false;
        bool rewarded = false;
    };

    void ShowFullScreen(Kind kind, std::string network);
    static void Send(std::string_view method, std::string text);

    FakeAdsAnswers answers_;
    std::optional<OpenAd> open_;
    bool bannerShown_ = false;
    FakeAdOverlay overlay_;
};

}  // namespace app
