/*
 * Tries out interstitials, rewarded videos and banners by hand through the ads bridge and reports
 * each answer as one line. Interstitials and videos are checked for readiness first and answer
 * through a callback, while the banner methods report in the same call by asking whether a banner
 * is shown.
 */
#include "game/adstest/AdsTester.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "kit/bridge/AdsManager.h"

namespace {
using Tamber::Bridge::AdsManager;

const char* YesNo(bool value) {
    return value ? "true" : "false";
}
}  // namespace

// Registers "AdsTester" (name, fields, methods); called by RegisterGameTypes().
void RegisterAdsTester() {
    engine::Register<AdsTester>("AdsTester")
        .Field("resultText", &AdsTester::resultText)
        .Method("ShowInterstitial", &AdsTester::ShowInterstitial)
        .Method("ShowRewardedVideo", &AdsTester::ShowRewardedVideo)
        .Method("ShowBanner", &AdsTester::ShowBanner)
        .Method("HideBanner", &AdsTester::HideBanner);
}

void AdsTester::ShowInterstitial() {
    AdsManager* ads = AdsManager::instance();
    if (!ads) return Report("Interstitial: no ads manager");
    if (!ads->IsInterstitialAdReady(0)) return Report("Interstitial: not ready");
    // The answer may come after the panel has gone, so the callback holds a Ref and looks the
    // tester up again instead of keeping `this`.
    const engine::Ref<AdsTester> self(this);
    ads->ShowInterstitialAd(
        [self](bool clicked) {
            if (AdsTester* tester = self.get())
                tester->Report(std::string("Interstitial: ") + YesNo(clicked));
        },
        0);
}

void AdsTester::ShowRewardedVideo() {
    AdsManager* ads = AdsManager::instance();
    if (!ads) return Report("Rewarded video: no ads manager");
    if (!ads->IsRewardedVideoAdReady(0)) return Report("Rewarded video: not ready");
    const engine::Ref<AdsTester> self(this);
    ads->ShowRewardedVideoAd(
        [self](bool rewarded) {
            if (AdsTester* tester = self.get())
                tester->Report(std::string("Rewarded video: ") + YesNo(rewarded));
        },
        0);
}

void AdsTester::ShowBanner() {
    AdsManager* ads = AdsManager::instance();
    if (!ads) return Report("Banner: no ads manager");
    ads->ShowBannerAd(0);
    // Asks the bridge for the state instead of assuming success, so the line reads "false" if no
    // banner is up when the call returns.
    Report(std::string("Banner shown: ") + YesNo(ads->IsBannerAdShown()));
}

void AdsTester::HideBanner() {
    AdsManager* ads = AdsManager::instance();
    if (!ads) return Report("Banner: no ads manager");
    ads->HideBannerAd();
    Report(std::string("Banner shown: ") + YesNo(ads->IsBannerAdShown()));
}

void AdsTester::Report(const std::string& line) {
    engine::Log::Info("AdsTester: " + line);
    // The log line is written even when the scene sets no result text.
    if (engine::Text* text = resultText.get()) text->text = line;
}
