/*
 * Turns each typed function into a call by name on the current Android activity. Functions without
 * a result go through Send, which drops the call when there is no activity; queries go through
 * Ask, which then returns the fallback chosen at the call. The activity is looked up afresh every
 * time, so nothing is kept here between calls.
 */
#include "kit/bridge/AndroidCalls.h"

#include <string>
#include <vector>

#include "kit/bridge/TamberUtils.h"

namespace Tamber::Bridge::AndroidCalls {
namespace {

using Arguments = std::vector<engine::JavaArgument>;

// Method names and argument order are plain data to the compiler: a misspelt name or swapped
// arguments still build.
void Send(std::string_view method, const Arguments& arguments) {
    if (engine::AndroidActivity* activity = TamberUtils::GetAndroidActivity())
        activity->Call(method, arguments);
}

// The fallback is used twice: returned here when there is no activity, and otherwise handed on to
// CallBool.
bool Ask(std::string_view method, const Arguments& arguments, bool fallback) {
    engine::AndroidActivity* activity = TamberUtils::GetAndroidActivity();
    return activity ? activity->CallBool(method, arguments, fallback) : fallback;
}

std::string Text(std::string_view text) {
    return std::string(text);
}

}  // namespace

void InitAds(std::string_view configJson) {
    Send("initAds", {Text(configJson)});
}
void Refresh(std::string_view configJson) {
    Send("refresh", {Text(configJson)});
}

bool IsBannerAdShown() {
    return Ask("isBannerAdShown", {}, false);
}
void ShowBannerAd(std::string_view key, int index) {
    Send("showBannerAd", {Text(key), index});
}
void HideBannerAd() {
    Send("hideBannerAd", {});
}
bool IsInterstitialAdReady(std::string_view key, int index) {
    return Ask("isInterstitialAdReady", {Text(key), index}, false);
}
void ShowInterstitialAd(std::string_view key, int index) {
    Send("showInterstitialAd", {Text(key), index});
}
bool IsRewardedVideoAdReady(std::string_view key, int index) {
    return Ask("isRewardedVideoAdReady", {Text(key), index}, false);
}
void ShowRewardedVideoAd(std::string_view key, int index) {
    Send("showRewardedVideoAd", {Text(key), index});
}
// Native ads are addressed by index alone; no network key goes along, unlike the other show calls.
void ShowNativeAd(int index) {
    Send("showNativeAd", {index});
}
void HideNativeAd(int index) {
    Send("hideNativeAd", {index});
}
// The only query with a true fallback, so a caller that shows ads only while this is false shows
// none without an activity.
bool IsNoAdsEnabled() {
    return Ask("isNoAdsEnabled", {}, true);
}

void MissionBegin(std::string_view missionId) {
    Send("missionBegin", {Text(missionId)});
}
void MissionComplete(std::string_view missionId) {
    Send("missionComplete", {Text(missionId)});
}
void MissionFail(std::string_view missionId, std::string_view reason) {
    Send("missionFail", {Text(missionId), Text(reason)});
}
void CustomEvent(std::string_view eventId, std::string_view eventJson) {
    Send("customEvent", {Text(eventId), Text(eventJson)});
}

void RemoveSlash() {
    Send("removeSlash", {});
}
bool IsPackageInstalled(std::string_view packageName) {
    return Ask("isPackageInstalled", {Text(packageName)}, false);
}

}  // namespace Tamber::Bridge::AndroidCalls
