// Ad display: the weighted choice of a network, ready-queries, full-screen shows and their answers, the
// banner, and messages from the Android side delivered by name.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/json/JsonRecord.h"
#include "engine/time/Time.h"
#include "kit/analytics/AnalyticsManager.h"
#include "tests/kit/bridge/AdsTestSupport.h"

namespace kittest {
namespace {

using Tamber::Bridge::AdsIds;
using Tamber::Bridge::AdsManager;

// An entry of the given weight with one id or with none. A network without ids has nothing to
// show, so the two arguments cover both reasons for which an entry can be passed over.
AdsIds Kind(int weight, bool withIds = true) {
    return AdsIds{weight, withIds ? std::vector<std::string>{"id"} : std::vector<std::string>{}};
}

// Each seed is used twice: once to learn the draw r, and again so that GetAdsByWeight makes the
// very same draw. The running totals are 30 and 100, so r = 29 falls to entry 0 and r = 30 to
// entry 1. This holds only while the choice takes a single draw from 0 up to the sum of the
// weights.
TEST(AdsWeight, TheDrawFallsIntoTheEntriesRunningTotals) {
    const std::vector<AdsIds> list = {Kind(30), Kind(70)};
    int a = 0;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        engine::Random::Seed(seed);
        const int r = engine::Random::Range(0, 100);
        engine::Random::Seed(seed);
        const int chosen = AdsManager::GetAdsByWeight(list);
        EXPECT_EQ(chosen, r < 30 ? 0 : 1) << "seed " << seed << " r " << r;
        a += chosen == 0;
    }
    // A share of 30 in 100 gives about 60 of the 200 seeds to the first entry. The bounds are wide
    // because they only have to rule out a generator that ignores its seed or leans heavily to one
    // side.
    EXPECT_GT(a, 20);
    EXPECT_LT(a, 110);
}

TEST(AdsWeight, WeightsNearTheIntegerLimitStillChooseAnEntry) {
    // Made in code, past the configuration's checks: the sum is taken wide and never overflows.
    const std::vector<AdsIds> list = {Kind(2000000000), Kind(2000000000), Kind(2000000000)};
    // The three weights sum to 6000000000, more than a 32-bit integer holds. A draw capped at the
    // largest int, 2147483647, can pass the first running total of 2000000000 but not the second
    // of 4000000000, so index 2 is not an accepted answer.
    for (uint32_t seed = 0; seed < 50; ++seed) {
        engine::Random::Seed(seed);
        const int chosen = AdsManager::GetAdsByWeight(list);
        EXPECT_TRUE(chosen == 0 || chosen == 1) << "seed " << seed << ": " << chosen;
    }
}

TEST(AdsWeight, EntriesWithoutIdsOrWeightAreNeverChosen) {
    struct Case {
        const char* name;
        std::vector<AdsIds> list;
        std::optional<int> always;  // nullopt: not checked beyond the range
    };
    // An index of -1 stands for no choice. In the second case the totals are 0, 10 and 10: a draw
    // of 0 must not fall to the first entry, nor a draw of 9 to the last.
    const std::vector<Case> cases = {
        {"no ids", {Kind(50, false), Kind(50)}, 1},
        {"zero weight between", {Kind(0), Kind(10), Kind(0)}, 1},
        {"all weigh zero", {Kind(0), Kind(0)}, -1},
        {"only ids missing", {Kind(40, false)}, -1},
        {"empty list", {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Random::Seed(7);
        // Repeated draws from one seed reach the edges of the range, where an entry of zero weight
        // would be taken by mistake if the totals were compared with "at most" instead of "below".
        for (int i = 0; i < 50; ++i) EXPECT_EQ(AdsManager::GetAdsByWeight(c.list), *c.always);
    }
}

class AdsDisplayTest : public AdsTest {
protected:
    // The base constructor and the member initialisers have run by now, so the world exists and
    // ads already carries the shipped text that is loaded here. Without this step the tests would
    // have no networks to ask.
    AdsDisplayTest() {
        ads.LoadLocalConfig();
        world.CreateObject("AnalyticsManager").AddComponent<Tamber::Analytics::AnalyticsManager>();
    }
    // Sets the Android side's answer for one ready-query: yes for the listed networks, no for the
    // others. A second call for the same method replaces the first. The keys are captured by value
    // because the answer is used long after this call returns, and the query's first argument has
    // to be the network key as text.
    void Ready(const std::string& method, std::vector<std::string> readyKeys) {
        android->answers[method] = [readyKeys](const std::vector<engine::JavaArgument>& arguments) {
            const std::string& key = std::get<std::string>(arguments[0]);
            return std::find(readyKeys.begin(), readyKeys.end(), key) != readyKeys.end();
        };
    }
    // Every answer is appended rather than stored over the last one, so a show answered twice
    // leaves an extra element and fails the comparison.
    std::function<void(bool)> Record() {
        return [this](bool value) { answers.push_back(value); };
    }

    // The component lives in the base fixture's world, and this is only a reference to it. It is
    // set before the constructor body, which relies on it.
    AdsManager& ads = AddAdsManager("");
    std::vector<bool> answers;
};

// Networks are asked in the order of the configuration, admob before unity. A yes from admob
// leaves unity unasked, while the rewarded query has no entry in the answers, gets the fallback of
// no and so goes through both.
TEST_F(AdsDisplayTest, ReadyQueriesAskNetworksInOrderAndStopAtTheFirstYes) {
    Ready("isInterstitialAdReady", {"admob"});
    EXPECT_TRUE(ads.IsInterstitialAdReady(0));
    EXPECT_EQ(android->calls, (std::vector<std::string>{R"(isInterstitialAdReady("admob", 0))"}));

    android->calls.clear();
    EXPECT_FALSE(ads.IsRewardedVideoAdReady(2));
    EXPECT_EQ(android->calls, (std::vector<std::string>{R"(isRewardedVideoAdReady("admob", 2))",
                                                        R"(isRewardedVideoAdReady("unity", 2))"}));

    // With noAds set the query is settled before it reaches the Android side, which the empty call
    // list proves; the result alone would not, since admob would still say yes.
    android->calls.clear();
    ads.noAds = true;
    EXPECT_FALSE(ads.IsInterstitialAdReady(0));
    EXPECT_TRUE(android->calls.empty());
}

TEST_F(AdsDisplayTest, AnInterstitialShowsOnAReadyNetworkAndAnswersWhetherItWasClicked) {
    // Both networks weigh 50 for interstitials, but only unity is ready, so the show has to go
    // there whatever the weights say.
    Ready("isInterstitialAdReady", {"unity"});
    ads.ShowInterstitialAd(Record(), 0);
    EXPECT_EQ(android->Named("showInterstitialAd"),
              (std::vector<std::string>{R"(showInterstitialAd("unity", 0))"}));
    // The recorder puts quotes around a text without escaping those inside it, which is why the
    // JSON appears raw in the expected call.
    EXPECT_EQ(android->Named("customEvent"),
              (std::vector<std::string>{
                  R"(customEvent("adsShow", "{"eventData":[{"key":"adType","value":"Interstitial"}]}"))"}));
    // A click is only remembered; the dismissal delivers the answer, and it also returns the
    // manager to idle.
    ads.OnInterstitialAdClicked("");
    ads.OnInterstitialAdDismissed("");
    ads.OnInterstitialAdDismissed("");  // idle now: nothing more
    EXPECT_EQ(answers, (std::vector<bool>{true}));

    // The second show gets no click. Its answer of false also shows that the click remembered from
    // the first show is not carried over.
    ads.ShowInterstitialAd(Record(), 0);
    ads.OnInterstitialDidFailToPresentScreen("");
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(AdsDisplayTest, ARewardedVideoAnswersTrueOnlyAfterARewardMessage) {
    // With both networks ready either may be picked, so the shows are counted by method and not by
    // network.
    Ready("isRewardedVideoAdReady", {"admob", "unity"});
    ads.ShowRewardedVideoAd(Record(), 0);
    ads.OnRewardedVideoAdDidRewardUser("");
    ads.OnRewardedVideoAdDismissed("");
    ads.ShowRewardedVideoAd(Record(), 0);
    // For a video a click is not a reward: this show must answer false, although the one before it
    // was rewarded.
    ads.OnRewardedVideoAdClicked("");
    ads.OnRewardedVideoAdDismissed("");
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(android->Named("showRewardedVideoAd").size(), 2u);
}

TEST_F(AdsDisplayTest, AShowWithNoReadyNetworkIsAnsweredAtOnceAndLeavesTheEarlierCallbackPending) {
    Ready("isRewardedVideoAdReady", {"admob"});
    ads.ShowRewardedVideoAd(Record(), 0);
    // With the table empty each ready-query falls back to no, so the second show finds no network
    // while the first is still pending.
    android->answers.clear();
    std::vector<bool> late;
    ads.ShowRewardedVideoAd([&](bool value) { late.push_back(value); }, 0);
    EXPECT_EQ(late, std::vector<bool>{false}) << "none ready: answered at once as not shown";
    // The dismissal belongs to the first show, whose callback the failed second one must not have
    // replaced or answered.
    ads.OnRewardedVideoAdDismissed("");
    EXPECT_EQ(late, std::vector<bool>{false});
    EXPECT_EQ(answers, (std::vector<bool>{false}));
}

TEST_F(AdsDisplayTest, EveryShowIsAnsweredExactlyOnceWhateverTheAndroidSideRepeats) {
    struct Case {
        const char* name;
        std::vector<std::string> messages;  // method, or "OnAdsDismissed" with its text after '|'
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"a combined dismissal twice pays once",
         {"OnAdsDismissed|{\"clicked\":false,\"rewarded\":true}",
          "OnAdsDismissed|{\"clicked\":false,\"rewarded\":true}"},
         {true}},
        {"a reward, then the dismissal and a combined one",
         {"OnRewardedVideoAdDidRewardUser", "OnRewardedVideoAdDismissed",
          "OnAdsDismissed|{\"clicked\":false,\"rewarded\":true}"},
         {true}},
        {"a dismissal repeated", {"OnRewardedVideoAdDismissed", "OnRewardedVideoAdDismissed"}, {false}},
        {"a text that is not a result answers nothing",
         {"OnAdsDismissed|not json", "OnAdsDismissed|{\"clicked\":true,\"rewarded\":false}"},
         {false}},
    };
    // All cases run on the same manager, so each one also proves that the case before it left
    // neither a callback nor a remembered reward behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        Ready("isRewardedVideoAdReady", {"admob"});
        ads.ShowRewardedVideoAd(Record(), 0);
        for (const std::string& message : c.messages) {
            const size_t bar = message.find('|');
            // Delivered by name through the bridge module, as the Android side sends it.
            engine::AndroidMessages::Send("AdsManager", message.substr(0, bar),
                                          bar == std::string::npos ? "" : message.substr(bar + 1));
            // A frame passes after each message so that it has taken effect before the next one is
            // sent.
            world.Frame(1 / 60.0f);
        }
        EXPECT_EQ(answers, c.expected);
        EXPECT_EQ(ads.callback, nullptr);
    }
    // The recorded calls are not cleared between cases, so the count covers all four. In the
    // second case the plain dismissal has already paid, and in the fourth the combined one carries
    // no reward, so neither adds a result event.
    EXPECT_EQ(android->Named("customEvent").size(), 4u + 1u)
        << "four shows, and one rewardedVideoResult: only the combined dismissal that paid sends one";
}

// Here the second show can start, unlike one that finds no ready network, so it takes over the
// single pending place. The first caller is answered false right away and is not left waiting.
TEST_F(AdsDisplayTest, ANewShowAnswersTheOneStillPendingAsNotShown) {
    Ready("isInterstitialAdReady", {"admob"});
    ads.ShowInterstitialAd(Record(), 0);
    ads.ShowInterstitialAd(Record(), 0);
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    ads.OnInterstitialAdClicked("");
    ads.OnInterstitialAdDismissed("");
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(AdsDisplayTest, ANetworkReadyWithoutIdsForTheKindIsAnsweredAtOnceAsNoneAvailable) {
    // Ready on the Android side, but the configuration gives no interstitial ids: nothing can be shown.
    ads.adsConfig->adsDatas.resize(1);
    // Being ready comes from the Android side and the ids from the configuration, so the two can
    // disagree. Only one network is kept, so no other can step in.
    ads.adsConfig->adsDatas[0].interstitialAds.adsIds.clear();
    Ready("isInterstitialAdReady", {ads.adsConfig->adsDatas[0].key});
    ads.ShowInterstitialAd(Record(), 0);
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_TRUE(android->Named("showInterstitialAd").empty());
    EXPECT_EQ(ads.callback, nullptr);
}

TEST_F(AdsDisplayTest, ASilentAndroidSideCountsAsAFailureAfterTheTimeoutOfRealTime) {
    Ready("isRewardedVideoAdReady", {"admob"});
    engine::Time::SetTimeScale(0);  // a paused game still gives up on the ad
    ads.ShowRewardedVideoAd(Record(), 0);
    // This makes 540 frames, 9 s of unscaled time; the 61 that follow bring the total to 601
    // frames, just over 10 s. The timeout must fall between the two.
    for (int i = 0; i < 9 * 60; ++i) world.Frame(1 / 60.0f);
    EXPECT_TRUE(answers.empty()) << "still waiting after 9 s";
    for (int i = 0; i < 61; ++i) world.Frame(1 / 60.0f);
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    // The hold placed on game time by an ad is separate from the time scale: giving up releases
    // the hold but must not touch the pause of 0 that the game had set itself.
    EXPECT_FALSE(engine::Time::held()) << "the game is not left still";
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the pause set before the show stays";
    // A shown message for a show already given up must not hold the game again, nor may the reward
    // after it pay.
    engine::AndroidMessages::Send("AdsManager", "OnRewardedVideoAdShown", "");
    ads.OnRewardedVideoAdDidRewardUser("");
    ads.OnRewardedVideoAdDismissed("");
    world.Frame(1 / 60.0f);
    EXPECT_EQ(answers, (std::vector<bool>{false})) << "a late answer is ignored";
    engine::Time::SetTimeScale(1);
}

TEST_F(AdsDisplayTest, AnAdThatOpenedIsWaitedForHoweverLongWithGameTimeStillAndPaysOnceAtItsEnd) {
    struct Case {
        const char* name;
        bool rewarded;
        std::vector<std::string> opening;  // sent at the show; the ad is up from then on
        std::vector<std::string> during;   // sent half a minute later
        std::string end;                   // sent a minute after the show: method, or "OnAdsDismissed|text"
        bool expected;
    };
    const Case cases[] = {
        {"an interstitial closed", false, {"OnInterstitialAdShown"}, {}, "OnInterstitialAdDismissed", false},
        {"an interstitial clicked",
         false,
         {"OnInterstitialAdShown"},
         {"OnInterstitialAdClicked"},
         "OnInterstitialAdDismissed",
         true},
        {"a video watched to its reward",
         true,
         {"OnRewardedVideoAdShown"},
         {"OnRewardedVideoAdDidRewardUser"},
         "OnRewardedVideoAdDismissed",
         true},
        {"a video closed early", true, {"OnRewardedVideoAdShown"}, {}, "OnRewardedVideoAdDismissed", false},
        {"a side with no shown message: the first click tells",
         true,
         {"OnRewardedVideoAdClicked"},
         {"OnRewardedVideoAdDidRewardUser"},
         "OnRewardedVideoAdDismissed",
         true},
        {"the combined dismissal arriving late",
         true,
         {"OnRewardedVideoAdShown"},
         {},
         R"(OnAdsDismissed|{"clicked":false,"rewarded":true})",
         true},
    };
    // Splits at the first bar only, so the JSON after it stays whole; a message without a bar is
    // sent with an empty text.
    auto send = [](const std::string& message) {
        const size_t bar = message.find('|');
        engine::AndroidMessages::Send("AdsManager", message.substr(0, bar),
                                      bar == std::string::npos ? "" : message.substr(bar + 1));
    };
    auto seconds = [this](int n) {
        for (int i = 0; i < n * 60; ++i) world.Frame(1 / 60.0f);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        Ready(c.rewarded ? "isRewardedVideoAdReady" : "isInterstitialAdReady", {"admob"});
        // A scale of 0.5 differs both from the 0 read during the ad and from the usual 1, so only
        // a real restore passes the last check.
        engine::Time::SetTimeScale(0.5f);
        c.rewarded ? ads.ShowRewardedVideoAd(Record(), 0) : ads.ShowInterstitialAd(Record(), 0);
        for (const std::string& message : c.opening) send(message);
        const double gameTime = engine::Time::time();
        seconds(30);
        for (const std::string& message : c.during) send(message);
        // Together with the first half this makes 60 s, far past the wait after which a silent
        // side counts as failed. The opening message, or a first click in its place, must have
        // ended that timeout.
        seconds(30);
        EXPECT_TRUE(answers.empty()) << "still up after a minute";
        EXPECT_TRUE(ads.IsFullScreenAdShowing());
        EXPECT_EQ(engine::Time::timeScale(), 0);
        EXPECT_EQ(engine::Time::time(), gameTime) << "game time stood still while the ad was up";
        send(c.end);
        // The end is sent twice on purpose: the repeat must neither answer again nor disturb the
        // restored time scale.
        send(c.end);
        world.Frame(1 / 60.0f);
        EXPECT_EQ(answers, std::vector<bool>{c.expected}) << "answered once, at the end";
        EXPECT_FALSE(ads.IsFullScreenAdShowing());
        EXPECT_EQ(engine::Time::timeScale(), 0.5f) << "the scale set before the show comes back";
    }
    engine::Time::SetTimeScale(1);
}

TEST_F(AdsDisplayTest, AShowThatCannotStartLeavesGameTimeRunning) {
    ads.ShowRewardedVideoAd(Record(), 0);  // no network ready
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    Ready("isInterstitialAdReady", {"admob"});
    ads.adsConfig->adsDatas[0].interstitialAds.adsIds.clear();
    ads.ShowInterstitialAd(nullptr, 0);  // ready, but no ids: none available
    EXPECT_FALSE(engine::Time::held());
    // With an id back in place the show can start. Game time is held from the call itself, before
    // any message from the Android side, and the dismissal releases it even though there is no
    // callback to answer.
    ads.adsConfig->adsDatas[0].interstitialAds.adsIds = {"i1"};
    ads.ShowInterstitialAd(nullptr, 0);  // a caller that wants no answer still waits for the ad's end
    EXPECT_TRUE(ads.IsFullScreenAdShowing());
    EXPECT_TRUE(engine::Time::held());
    ads.OnInterstitialAdDismissed("");
    EXPECT_FALSE(engine::Time::held());
}

TEST_F(AdsDisplayTest, MessagesOfTheWrongShapeAreRefusedWithTheFieldNamedAndAnswerNothing) {
    Ready("isRewardedVideoAdReady", {"admob"});
    ads.ShowRewardedVideoAd(Record(), 0);
    // The capture has to exist before the messages are sent, or their errors would go unseen.
    engine::LogCapture log;
    engine::AndroidMessages::Send("AdsManager", "OnAdsDismissed", R"({"clicked":false,"rewarded":"yes"})");
    // 50000 nested arrays are refused by a limit on depth, so a text from outside cannot drive the
    // reader into unbounded recursion. Neither refused message ends the show, which stays pending.
    engine::AndroidMessages::Send("AdsManager", "OnAdsDismissed",
                                  "{\"clicked\":" + std::string(50000, '[') + std::string(50000, ']') + "}");
    world.Frame(1 / 60.0f);
    EXPECT_TRUE(log.Contains("\"rewarded\": expected true or false", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("nested deeper than", engine::LogLevel::Error));
    EXPECT_TRUE(answers.empty());
}

TEST_F(AdsDisplayTest, TheBannerIsShownOnceIgnoringNoAds) {
    ads.noAds = true;
    engine::Random::Seed(3);
    ads.ShowBannerAd(1);
    // The weights of 60 and 40 allow either network, so both are accepted; the seed only makes the
    // run repeatable.
    const auto shown = android->Named("showBannerAd");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0] == R"(showBannerAd("admob", 1))" || shown[0] == R"(showBannerAd("unity", 1))")
        << shown[0];
    EXPECT_EQ(android->Named("customEvent").size(), 1u);

    android->calls.clear();
    // Until now this query had no entry and gave its fallback. Once it says yes, a second show
    // stops after asking: no further banner call and no further event.
    android->answers["isBannerAdShown"] = [](const auto&) { return true; };
    ads.ShowBannerAd(1);
    EXPECT_EQ(android->calls, (std::vector<std::string>{"isBannerAdShown()"}));
}

TEST_F(AdsDisplayTest, OtherCallsReachTheAndroidSideAsGiven) {
    ads.HideBannerAd();
    ads.ShowNativeAd(2);
    ads.HideNativeAd(2);
    ads.Refresh();
    EXPECT_TRUE(ads.NoAdsEnabled());  // the recorder gives the fallback
    ads.noAds = true;
    // With noAds set the native ad is dropped before the Android side, so the expected list holds
    // no call with 3.
    ads.ShowNativeAd(3);
    EXPECT_EQ(android->calls,
              (std::vector<std::string>{"hideBannerAd()", "showNativeAd(2)", "hideNativeAd(2)",
                                        "refresh(\"" + ads.ConfigJson() + "\")", "isNoAdsEnabled()"}));

    // With no activity installed the queries give their fallbacks, and a show finds no ready
    // network, so it must not keep its callback.
    engine::AndroidActivity::Uninstall();
    EXPECT_FALSE(ads.IsBannerAdShown());
    EXPECT_TRUE(ads.NoAdsEnabled());
    ads.ShowInterstitialAd(Record(), 0);
    EXPECT_FALSE(ads.callback);
}

}  // namespace
}  // namespace kittest
