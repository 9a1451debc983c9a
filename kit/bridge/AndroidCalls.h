// The app's Android-side methods, one typed function each, with the answers given when there is no
// activity (any run off Android without a stand-in): queries false, except that ads count as removed.
#pragma once

#include <string_view>

namespace Tamber::Bridge::AndroidCalls {

// Ads setup: the whole ads configuration as JSON.
void InitAds(std::string_view configJson);
void Refresh(std::string_view configJson);

// Ads, by the network's key and the caller's slot index.
bool IsBannerAdShown();
void ShowBannerAd(std::string_view key, int index);
void HideBannerAd();
bool IsInterstitialAdReady(std::string_view key, int index);
void ShowInterstitialAd(std::string_view key, int index);
bool IsRewardedVideoAdReady(std::string_view key, int index);
void ShowRewardedVideoAd(std::string_view key, int index);
void ShowNativeAd(int index);
void HideNativeAd(int index);
// True when the player has bought ad removal, and when there is no activity.
bool IsNoAdsEnabled();

// Analytics.
void MissionBegin(std::string_view missionId);
void MissionComplete(std::string_view missionId);
void MissionFail(std::string_view missionId, std::string_view reason);
void CustomEvent(std::string_view eventId, std::string_view eventJson);

// Platform.
void RemoveSlash();
bool IsPackageInstalled(std::string_view packageName);

}  // namespace Tamber::Bridge::AndroidCalls
