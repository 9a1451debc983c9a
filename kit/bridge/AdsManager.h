// The ads bridge: owns the ads configuration (shipped, cached, refreshed from the maker's server), hands it
// to the Android side, chooses a network by weight for each ad and answers the game when an ad ends.
// Every full-screen show is answered exactly once: when the ad closes or fails, at once when none can be
// shown, or as a failure when it has not opened after answerTimeout; later answers are ignored. An ad
// that opened is waited for however long it stays up. From the show to its answer game time is held.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/scene/Routine.h"
#include "engine/time/TimeHold.h"
#include "kit/bridge/AdsConfig.h"
#include "kit/utils/Singleton.h"

namespace Tamber::Bridge {

class AdsManager : public Utils::Singleton<AdsManager> {
public:
    using ResultCallback = std::function<void(bool)>;

    // Stored-settings key of the text of the last accepted download, kept exactly as received.
    static constexpr std::string_view PLAYER_PREF_ADS_CONFIG_KEY = "PLAYER_PREF_ADS_CONFIG_KEY";
    // Where the update is asked for on the maker's server (kit/utils/ServerAddress) by default.
    static constexpr std::string_view kUpdatePath = "ads/update.php";

    std::shared_ptr<engine::TextAsset> configFile;  // shipped configuration
    std::string updateHostUrl;                      // empty: kUpdatePath on the maker's server
    std::string appid;                              // app id at the configuration server
    std::string channel;                            // sent to the configuration server when not empty
    bool noAds = false;                             // ready-queries answer false and native ads stay hidden
    float answerTimeout = 10;                       // real seconds a show may take to open, then it fails
    ResultCallback callback;             // pending answer of the last interstitial or rewarded-video show
    std::optional<AdsConfig> adsConfig;  // absent until loaded; replaced whole, never edited
    bool rewardPlayer = false;           // a reward was reported since the last rewarded video began
    bool adsClicked = false;             // a click was reported since the last full-screen show began

    // Called once by the kit manager at start: local configuration, update check, then "initAds".
    void Initialize();
    // Sets adsConfig from the stored download, else from configFile.
    void LoadLocalConfig();
    // Asks the endpoint for a newer configuration; calls `done` (may be empty) exactly once when finished.
    void CheckUpdateConfig(std::function<void()> done);
    // The endpoint asked: updateHostUrl, else kUpdatePath on the maker's server; empty with neither, and
    // then no update is asked for.
    std::string UpdateUrl() const;
    // The query sent to the endpoint: "appid=...&platform=android[&channel=...]", unescaped.
    std::string UpdateQuery() const;
    // The current configuration as compact JSON ("{}"-like empty record when none is loaded).
    std::string ConfigJson() const;

    bool IsInterstitialAdReady(int index);
    void ShowInterstitialAd(ResultCallback result, int index);
    bool IsRewardedVideoAdReady(int index);
    void ShowRewardedVideoAd(ResultCallback result, int index);
    void ShowBannerAd(int index);
    void HideBannerAd();
    bool IsBannerAdShown();
    void ShowNativeAd(int index);
    void HideNativeAd(int index);
    // Sends the current configuration to the Android side again.
    void Refresh();
    // Whether the Android side reports ads as removed for this player; true off Android.
    bool NoAdsEnabled();
    // Whether an interstitial or rewarded video is up, or asked for and not yet answered: the game is
    // still and its flow waits for the answer.
    bool IsFullScreenAdShowing() const { return static_cast<bool>(callback); }
    // Position in `list` of the weighted choice among entries with ids, or -1 when none can be chosen.
    static int GetAdsByWeight(const std::vector<AdsIds>& list);
    void OnAdsShow(const std::string& type);
    void OnRewardedVideoResult(bool result);

    // Messages from the Android side, by name; the text is ignored except by OnAdsDismissed. A shown
    // message, a click or a reward tells that the ad opened.
    void OnInterstitialAdShown(const std::string& message);
    void OnRewardedVideoAdShown(const std::string& message);
    void OnInterstitialAdClicked(const std::string& message);
    void OnInterstitialAdDismissed(const std::string& message);
    void OnInterstitialDidFailToPresentScreen(const std::string& message);
    void OnRewardedVideoAdClicked(const std::string& message);
    void OnRewardedVideoAdDidRewardUser(const std::string& message);
    void OnRewardedVideoAdDismissed(const std::string& message);
    void OnAdsDismissed(const std::string& message);

private:
    enum class FullScreen { Interstitial, RewardedVideo };
    bool IsReady(FullScreen kind, int index);
    void ShowFullScreen(FullScreen kind, ResultCallback result, int index);
    // Takes a downloaded body when it parses and is strictly newer than the current configuration.
    void AcceptDownload(const std::string& body);
    // Answers the pending callback once with `value`, clears it and lets game time run; with none pending
    // logs that the message `what` came late and is ignored.
    void Answer(bool value, std::string_view what);
    // Makes `result` the pending callback and holds game time; a callback still pending is answered
    // false first.
    void Await(ResultCallback result);
    // The pending show is up: the deadline no longer applies to it.
    void Opened();
    // Answers `result` false at once: the show could not start.
    static void Refuse(const ResultCallback& result, std::string_view why);
    // Fails the request `request` when it is still pending and has not opened after answerTimeout of
    // real time.
    engine::Routine Deadline(unsigned request);

    unsigned request_ = 0;                    // counts the shows that waited for an answer
    bool opened_ = false;                     // the pending show has opened
    std::unique_ptr<engine::TimeHold> hold_;  // game time stands still while a show is pending
};

}  // namespace Tamber::Bridge
