/*
 * Keeps the ads configuration current and carries an ad show from request to answer. At start the
 * local configuration is loaded, a download may replace it, and only then does the Android side
 * receive the result. A full-screen show passes the ready check, becomes pending in Await, gets a
 * network by weight and is handed to the Android side; a message from there or the Deadline
 * routine then leads to Answer. request_ changes both when a show becomes pending and when it is
 * answered, which lets a routine left over from an earlier show recognise that it is out of date.
 */
#include "kit/bridge/AdsManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/json/JsonRecord.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Ref.h"
#include "engine/settings/StoredSettings.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/bridge/AdsResult.h"
#include "kit/bridge/AndroidCalls.h"
#include "kit/bridge/TamberUtils.h"
#include "kit/utils/ServerAddress.h"
#include "kit/utils/StoredRecord.h"
#include "kit/utils/TamberWebRequest.h"

namespace Tamber::Bridge {
namespace {
// Gives an empty list when no configuration is loaded, so callers can loop without a check. The
// reference points into the configuration and must not be kept across anything that may replace
// it.
const std::vector<AdsData>& Networks(const std::optional<AdsConfig>& config) {
    static const std::vector<AdsData> none;
    return config ? config->adsDatas : none;
}

// A null activity means that there is no Android side to call.
bool HasActivity() {
    return TamberUtils::GetAndroidActivity() != nullptr;
}
}  // namespace

// Registers "Tamber.Bridge.AdsManager" (name, fields, methods); called by RegisterKitTypes().
void RegisterAdsManager() {
    // Messages from the Android side find their handlers by the names given here, so a name may
    // only change together with its sender.
    engine::Register<AdsManager>("Tamber.Bridge.AdsManager")
        .Field("configFile", &AdsManager::configFile)
        .Field("updateHostUrl", &AdsManager::updateHostUrl)
        .Field("appid", &AdsManager::appid)
        .Field("channel", &AdsManager::channel)
        .Field("noAds", &AdsManager::noAds)
        .Field("answerTimeout", &AdsManager::answerTimeout)
        .Method("Initialize", &AdsManager::Initialize)
        .Method("ShowBannerAd", &AdsManager::ShowBannerAd)
        .Method("HideBannerAd", &AdsManager::HideBannerAd)
        .Method("ShowNativeAd", &AdsManager::ShowNativeAd)
        .Method("HideNativeAd", &AdsManager::HideNativeAd)
        .Method("Refresh", &AdsManager::Refresh)
        .Method("OnInterstitialAdShown", &AdsManager::OnInterstitialAdShown)
        .Method("OnRewardedVideoAdShown", &AdsManager::OnRewardedVideoAdShown)
        .Method("OnInterstitialAdClicked", &AdsManager::OnInterstitialAdClicked)
        .Method("OnInterstitialAdDismissed", &AdsManager::OnInterstitialAdDismissed)
        .Method("OnInterstitialDidFailToPresentScreen", &AdsManager::OnInterstitialDidFailToPresentScreen)
        .Method("OnRewardedVideoAdClicked", &AdsManager::OnRewardedVideoAdClicked)
        .Method("OnRewardedVideoAdDidRewardUser", &AdsManager::OnRewardedVideoAdDidRewardUser)
        .Method("OnRewardedVideoAdDismissed", &AdsManager::OnRewardedVideoAdDismissed)
        .Method("OnAdsDismissed", &AdsManager::OnAdsDismissed);
}

// ---- Configuration ----

void AdsManager::Initialize() {
    // Loaded before the check, so that a download has a version to be compared with and a failed
    // update still leaves something to send.
    LoadLocalConfig();
    const engine::Ref<AdsManager> self(this);
    // InitAds waits for the end of the check, whatever its outcome, so the Android side starts
    // with the newer configuration if there is one. The Ref covers a component that is gone by
    // then.
    CheckUpdateConfig([self] {
        if (AdsManager* manager = self.get()) AndroidCalls::InitAds(manager->ConfigJson());
    });
}

// When neither source yields a configuration, adsConfig keeps what it held, which at start is
// nothing.
void AdsManager::LoadLocalConfig() {
    // A cache that no longer parses is passed over for the shipped configuration.
    if (auto config = Utils::LoadStoredOrShipped<AdsConfig>(PLAYER_PREF_ADS_CONFIG_KEY, configFile.get(),
                                                            "AdsManager", "ads configuration"))
        adsConfig = std::move(*config);
}

// For example, appid "a1" with channel "beta" gives "appid=a1&platform=android&channel=beta".
std::string AdsManager::UpdateQuery() const {
    std::string query = "appid=" + appid + "&platform=android";
    if (!channel.empty()) query += "&channel=" + channel;
    return query;
}

std::string AdsManager::ConfigJson() const {
    return engine::ToJson(adsConfig ? *adsConfig : AdsConfig{});
}

std::string AdsManager::UpdateUrl() const {
    return updateHostUrl.empty() ? Utils::ServerAddress::Url(kUpdatePath) : updateHostUrl;
}

void AdsManager::CheckUpdateConfig(std::function<void()> done) {
    Utils::TamberWebRequest* web = Utils::TamberWebRequest::instance();
    if (!Utils::TamberWebRequest::IsInstanceExists()) {
        // The early exits call done directly, before this method returns; after a request it runs
        // from the response handler instead.
        if (done) done();
        return;
    }
    if (UpdateUrl().empty()) {
        engine::Log::Info(
            "AdsManager: no server configured: the ads configuration is not updated and no request is sent "
            "(--server URL or config/server.json sets one)");
        if (done) done();
        return;
    }
    const engine::Ref<AdsManager> self(this);
    web->HttpGet(
        UpdateUrl(), UpdateQuery(), [self, done = std::move(done)](const engine::WebResponse* response) {
            // Null when the component has gone while the request was under way; the response is
            // then dropped, but done still runs. A null response counts as a failed update.
            AdsManager* manager = self.get();
            if (manager && response) {
                if (response->status >= 200 && response->status < 300) {
                    manager->AcceptDownload(response->text());
                } else {
                    engine::Log::Error("AdsManager: the ads configuration update answered HTTP " +
                                       std::to_string(response->status) +
                                       "; keeping the local configuration");
                }
            } else if (manager) {
                engine::Log::Info(
                    "AdsManager: the ads configuration update failed; keeping the local configuration");
            }
            if (done) done();
        });
}

// With version 7 loaded, a download of version 6 or 7 changes nothing, while version 8 is stored
// for the next LoadLocalConfig and becomes the current one.
void AdsManager::AcceptDownload(const std::string& body) {
    engine::JsonReadResult<AdsConfig> download = engine::FromJson<AdsConfig>(body);
    if (!download) {
        engine::Log::Error("AdsManager: the downloaded ads configuration does not parse: " + download.error);
        return;
    }
    // With no local configuration at all, any download that parses is taken.
    if (adsConfig && download->version <= adsConfig->version) return;
    engine::Log::Info("AdsManager: ads configuration updated to version " +
                      std::to_string(download->version));
    if (engine::StoredSettings* settings = engine::StoredSettings::Current())
        settings->SetString(PLAYER_PREF_ADS_CONFIG_KEY, body);
    // This frees the old network list, which leaves references obtained from Networks() earlier
    // dangling.
    adsConfig = std::move(*download);
}

// ---- Display ----

int AdsManager::GetAdsByWeight(const std::vector<AdsIds>& list) {
    // Added up wide: a configuration that was not read through its checks cannot overflow the sum.
    std::int64_t sum = 0;
    // Entries without ids are left out here and in the loop below; both must skip the same ones,
    // or the draw would no longer match the shares.
    for (const AdsIds& ids : list)
        if (!ids.adsIds.empty()) sum += ids.weight;
    // Capped because Range is called with int bounds.
    sum = std::min<std::int64_t>(sum, std::numeric_limits<int>::max());
    const std::int64_t r = sum > 0 ? engine::Random::Range(0, static_cast<int>(sum)) : 0;
    std::int64_t total = 0;
    // Walks the shares until r falls inside one. With weights 30 and 70, r = 29 picks the first
    // entry, as 29 < 30, and r = 30 the second, as 30 < 30 fails and 30 < 100 holds. An entry of
    // weight 0 is never picked.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].adsIds.empty()) continue;
        if (r < total + list[i].weight) return static_cast<int>(i);
        total += list[i].weight;
    }
    // Reached when the list is empty, no entry has ids or the weights add up to 0: r is then 0,
    // and 0 < 0 fails for each entry.
    return -1;
}

bool AdsManager::IsReady(FullScreen kind, int index) {
    if (noAds) return false;
    if (!HasActivity()) return false;
    // One ready network is enough. Ids and weights are not looked at, so a true answer does not
    // promise that the weighted choice will find a network.
    for (const AdsData& network : Networks(adsConfig)) {
        const bool ready = kind == FullScreen::Interstitial
                               ? AndroidCalls::IsInterstitialAdReady(network.key, index)
                               : AndroidCalls::IsRewardedVideoAdReady(network.key, index);
        if (ready) return true;
    }
    return false;
}

bool AdsManager::IsInterstitialAdReady(int index) {
    return IsReady(FullScreen::Interstitial, index);
}

bool AdsManager::IsRewardedVideoAdReady(int index) {
    return IsReady(FullScreen::RewardedVideo, index);
}

void AdsManager::ShowInterstitialAd(ResultCallback result, int index) {
    ShowFullScreen(FullScreen::Interstitial, std::move(result), index);
}

void AdsManager::ShowRewardedVideoAd(ResultCallback result, int index) {
    ShowFullScreen(FullScreen::RewardedVideo, std::move(result), index);
}

void AdsManager::ShowFullScreen(FullScreen kind, ResultCallback result, int index) {
    const bool interstitial = kind == FullScreen::Interstitial;
    const std::string_view name = interstitial ? "interstitial" : "rewarded video";
    // Refused before Await, so an unavailable ad neither holds game time nor disturbs a show that
    // is still pending.
    if (!IsReady(kind, index)) {
        Refuse(result, std::string("no ") + std::string(name) + " is ready");
        return;
    }
    Await(std::move(result));
    // A dismissal is answered from these flags, so they are cleared before the ad can open;
    // otherwise a click or reward from an earlier ad would count for this one. An interstitial
    // leaves rewardPlayer alone.
    adsClicked = false;
    if (!interstitial) rewardPlayer = false;
    OnAdsShow(interstitial ? "Interstitial" : "RewardedVideo");
    // From Await on the show is pending, so a failure has to go through Answer, which also
    // releases the hold on game time; Refuse would leave both in place.
    if (!HasActivity()) {
        Answer(false, "no Android side");
        return;
    }

    // The configuration is read afresh: the show above may have run game code.
    const std::vector<AdsData>& networks = Networks(adsConfig);
    std::vector<AdsIds> candidates;
    // Maps a place among the candidates back to its network. If only the second and third of three
    // networks are ready, candidate 1 has position 2, the third network.
    std::vector<size_t> positions;
    for (size_t i = 0; i < networks.size(); ++i) {
        const AdsData& network = networks[i];
        const bool ready = interstitial ? AndroidCalls::IsInterstitialAdReady(network.key, index)
                                        : AndroidCalls::IsRewardedVideoAdReady(network.key, index);
        if (!ready) continue;
        candidates.push_back(interstitial ? network.interstitialAds : network.rewardedVideoAds);
        positions.push_back(i);
    }
    const int p = GetAdsByWeight(candidates);
    // Possible although IsReady said yes: the ready networks may have no ids for this kind or only
    // zero weights.
    if (p < 0) {
        engine::Log::Info("AdsManager: no ready network has " + std::string(name) + " ids; none is shown");
        Answer(false, "none available");
        return;
    }
    const std::string& key = networks[positions[static_cast<size_t>(p)]].key;
    // Copied before the call, because an answer during it changes request_, and the game's
    // callback may even have started another show. The comparison below then keeps a deadline from
    // being started for the wrong one.
    const unsigned request = request_;
    if (interstitial)
        AndroidCalls::ShowInterstitialAd(key, index);
    else
        AndroidCalls::ShowRewardedVideoAd(key, index);
    // The Android side may have answered during the call.
    if (callback && request == request_) StartRoutine(Deadline(request));
}

void AdsManager::Await(ResultCallback result) {
    if (callback) Answer(false, "a newer show");
    // Gives this show its own number, by which its deadline is told from those of earlier shows.
    ++request_;
    opened_ = false;
    // A caller that wants no answer still has a show pending until the ad ends.
    callback = result ? std::move(result) : [](bool) {};
    // Game time is held for as long as this object lives; Answer destroys it.
    if (!hold_) hold_ = std::make_unique<engine::TimeHold>();
}

void AdsManager::Opened() {
    if (callback) opened_ = true;
}

void AdsManager::Refuse(const ResultCallback& result, std::string_view why) {
    engine::Log::Info("AdsManager: " + std::string(why) + "; the show is answered as not shown");
    if (result) result(false);
}

// Waits in real time, since game time is held while the show is pending and a wait in game time
// could not be relied on to end.
engine::Routine AdsManager::Deadline(unsigned request) {
    co_await engine::WaitForSecondsRealtime(answerTimeout);
    // The first show waits as request 1, its answer makes the number 2 and the next show waits as
    // 3. The routine of request 1 then finds 3 and ends without failing the newer show.
    if (!callback || request != request_ || opened_) co_return;
    engine::Log::Error("AdsManager: the ad did not open within " +
                       std::to_string(static_cast<int>(answerTimeout)) + " s; it counts as failed");
    Answer(false, "timeout");
}

void AdsManager::ShowBannerAd(int index) {
    if (IsBannerAdShown()) return;
    std::vector<AdsIds> candidates;
    // Networks are added whether ready or not, so a place in this list is also the place in the
    // configuration and needs no mapping.
    for (const AdsData& network : Networks(adsConfig)) candidates.push_back(network.bannerAds);
    const int p = GetAdsByWeight(candidates);
    OnAdsShow("Banner");
    if (!HasActivity()) return;
    if (p < 0) return;
    // Fetched only after the event is sent, because a configuration replaced meanwhile would have
    // invalidated an earlier reference. The candidates are copies and are not affected.
    const std::vector<AdsData>& networks = Networks(adsConfig);
    if (static_cast<size_t>(p) >= networks.size()) return;  // replaced meanwhile by a smaller one
    AndroidCalls::ShowBannerAd(networks[static_cast<size_t>(p)].key, index);
}

void AdsManager::HideBannerAd() {
    AndroidCalls::HideBannerAd();
}

bool AdsManager::IsBannerAdShown() {
    return AndroidCalls::IsBannerAdShown();
}

void AdsManager::ShowNativeAd(int index) {
    if (noAds) return;
    AndroidCalls::ShowNativeAd(index);
}

// Does not look at noAds, so a native ad shown before the flag was set can still be taken down.
void AdsManager::HideNativeAd(int index) {
    AndroidCalls::HideNativeAd(index);
}

void AdsManager::Refresh() {
    if (HasActivity()) AndroidCalls::Refresh(ConfigJson());
}

bool AdsManager::NoAdsEnabled() {
    return AndroidCalls::IsNoAdsEnabled();
}

void AdsManager::OnAdsShow(const std::string& type) {
    if (Analytics::AnalyticsManager* analytics = Analytics::AnalyticsManager::instance())
        analytics->CustomEvent("adsShow", {{"adType", type}});
}

void AdsManager::OnRewardedVideoResult(bool result) {
    if (Analytics::AnalyticsManager* analytics = Analytics::AnalyticsManager::instance())
        analytics->CustomEvent("rewardedVideoResult", {{"rewardedVideoResult", result ? "true" : "false"}});
}

// ---- Messages from the Android side ----

void AdsManager::Answer(bool value, std::string_view what) {
    // A dismissal that follows a timeout or another answer ends here, so the game is not answered
    // twice for one show.
    if (!callback) {
        engine::Log::Info("AdsManager: " + std::string(what) +
                          " came with no ad waiting for an answer; ignored");
        return;
    }
    // Cleared first: the callback may start another show, and a repeated message must find none. Game
    // time runs again before the game hears the answer.
    ResultCallback pending = std::move(callback);
    // A moved-from std::function is not guaranteed to be empty, and IsFullScreenAdShowing and the
    // other checks rely on an empty callback meaning that nothing is pending.
    callback = nullptr;
    // Makes a Deadline still waiting for this show out of date, even if another show is pending
    // when it wakes.
    ++request_;
    opened_ = false;
    hold_.reset();
    // Stays last: a show started inside the callback sets its own callback, number and hold, which
    // any reset after this call would wipe out.
    pending(value);
}

void AdsManager::OnInterstitialAdShown(const std::string&) {
    Opened();
}

void AdsManager::OnRewardedVideoAdShown(const std::string&) {
    Opened();
}

void AdsManager::OnInterstitialAdClicked(const std::string&) {
    adsClicked = true;
    Opened();
}

void AdsManager::OnRewardedVideoAdClicked(const std::string&) {
    adsClicked = true;
    Opened();
}

void AdsManager::OnRewardedVideoAdDidRewardUser(const std::string&) {
    rewardPlayer = true;
    Opened();
}

void AdsManager::OnInterstitialAdDismissed(const std::string&) {
    // An interstitial answers true only if it was clicked; closing it without a click answers
    // false.
    Answer(adsClicked, "OnInterstitialAdDismissed");
}

void AdsManager::OnRewardedVideoAdDismissed(const std::string&) {
    // The reward message has to come before the dismissal to count. One that comes later finds the
    // show already answered, and the next rewarded video clears the flag.
    Answer(rewardPlayer, "OnRewardedVideoAdDismissed");
}

void AdsManager::OnInterstitialDidFailToPresentScreen(const std::string&) {
    engine::Log::Error("AdsManager: the interstitial ad failed to present");
    // Answers at once instead of leaving the game held until the deadline.
    Answer(false, "OnInterstitialDidFailToPresentScreen");
}

// This message carries the outcome itself, so adsClicked and rewardPlayer play no part in the
// answer.
void AdsManager::OnAdsDismissed(const std::string& message) {
    engine::Log::Info("Callback from iOS ... " + message);
    const engine::JsonReadResult<AdsResult> result = engine::FromJson<AdsResult>(message);
    if (!result) {
        // Not a result: nothing is answered and the callback stays.
        engine::Log::Error("AdsManager: the dismissal message is not an ads result: " + result.error);
        return;
    }
    // Answer only logs in this case; returning here keeps a late or repeated message from sending
    // the reward event again.
    if (!callback) {
        Answer(result->rewarded, "OnAdsDismissed");
        return;
    }
    // Sent before the answer, ahead of whatever the game's callback does. An outcome without a
    // reward sends no event from here.
    if (result->rewarded) OnRewardedVideoResult(true);
    Answer(result->rewarded, "OnAdsDismissed");
}

}  // namespace Tamber::Bridge
