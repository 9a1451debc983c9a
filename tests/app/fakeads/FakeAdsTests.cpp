// The desktop ad simulator against the real ads bridge: which messages each placeholder button sends and
// what the game's callback gets, the ready answers, the banner strip, and the overlay across scene loads.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/fakeads/FakeAds.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "kit/bridge/AdsManager.h"

namespace {

using app::FakeAdOverlay;
using app::FakeAds;
using app::FakeAdsAnswers;
using Tamber::Bridge::AdsManager;

// A single network, "admob", with one id each for banner, interstitial and rewarded video, and
// none for native ads. Being the only key, it is the name every per-kind message in these tests
// carries.
const char* kConfig =
    R"({"version":1,"adsDatas":[{"key":"admob","appid":"a","bannerAds":{"weight":1,"adsIds":["b"]},)"
    R"("interstitialAds":{"weight":1,"adsIds":["i"]},"rewardedVideoAds":{"weight":1,"adsIds":["r"]},)"
    R"("nativeAds":{"weight":0,"adsIds":[]}}]})";

// Runs the real AdsManager against the simulator in a world of its own. Two records are checked:
// bridgeLines, the trace of what crossed the bridge in either direction, and answers, what the
// game's callbacks were given.
class FakeAdsTest : public ::testing::Test {
protected:
    FakeAdsTest() {
        world.MakeCurrent();
        world.AddModule(bridge);
        // Keeps only the "bridge" lines, in the order they were traced; Messages() and Calls()
        // pick theirs out by prefix.
        engine::Trace::SetSink([this](std::string_view kind, std::string_view text) {
            if (kind == "bridge") bridgeLines.emplace_back(text);
        });
    }
    // The sink holds this and is set globally, so it has to go before the members do. bridgeLines
    // is destroyed first of them, and a line traced while the world is torn down would otherwise
    // be written into it.
    ~FakeAdsTest() override { engine::Trace::SetSink(nullptr); }

    // Has to come first in a test, because ads and manager are null until then. The parameter
    // hides the member of the same name, and tests with such a local write this->answers for the
    // callback results.
    void Start(FakeAdsAnswers answers = {}) {
        ads = FakeAds::Install(answers);
        engine::GameObject& object = world.CreateObject("AdsManager");
        manager = &object.AddComponent<AdsManager>();
        manager->configFile = std::make_shared<engine::TextAsset>(engine::TextAsset{"ads_config", kConfig});
        manager->LoadLocalConfig();
    }
    // Appending, rather than storing one value, lets a test see a callback that came twice or not
    // at all.
    void ShowInterstitial() {
        manager->ShowInterstitialAd([this](bool value) { answers.push_back(value); }, 0);
    }
    void ShowRewarded() {
        manager->ShowRewardedVideoAd([this](bool value) { answers.push_back(value); }, 0);
    }
    // A press as the "press" step makes it; false when there is no such active button.
    bool Press(std::string_view path) {
        // A missing object and an object without a button both give false, so a test can expect a
        // press to be impossible without looking up the button first.
        engine::GameObject* object = world.Find(path);
        engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
        return button && button->Press();
    }
    // Tests let frames pass before they read Messages() or the answers, since the bridge delivers
    // messages as the world runs. Each frame is a sixtieth of a second.
    void Frames(int n = 2) {
        for (int i = 0; i < n; ++i) world.Frame(1 / 60.0f);
    }
    // The Android side's messages as delivered to AdsManager, "Method(text)".
    std::vector<std::string> Messages() const {
        // The line "message AdsManager.OnInterstitialAdShown(admob)" comes out as
        // "OnInterstitialAdShown(admob)".
        std::vector<std::string> out;
        const std::string prefix = "message AdsManager.";
        for (const std::string& line : bridgeLines)
            if (line.starts_with(prefix)) out.push_back(line.substr(prefix.size()));
        return out;
    }
    // The bracket in the prefix keeps out methods whose names merely begin the same way. Unlike
    // Messages(), the whole line is kept, arguments included.
    std::vector<std::string> Calls(std::string_view method) const {
        std::vector<std::string> out;
        for (const std::string& line : bridgeLines)
            if (line.starts_with("call " + std::string(method) + "(")) out.push_back(line);
        return out;
    }

    engine::World world;
    engine::AndroidBridgeModule bridge;
    std::shared_ptr<FakeAds> ads;
    // Points into an object of the world, so it is valid only while that object lives; a test that
    // unloads the scene has to keep the object first.
    AdsManager* manager = nullptr;
    // One entry for each callback call, in order of arrival.
    std::vector<bool> answers;
    std::vector<std::string> bridgeLines;
};

// One row of the button table: the kind of ad, the way its end is reported, the buttons pressed in
// order, then the messages expected in order and the one answer. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores and must be unique.
struct ButtonCase {
    const char* name;
    bool rewarded;
    bool combined;
    std::vector<std::string_view> presses;
    std::vector<std::string> messages;
    bool answer;
};

class FakeAdsButtons : public FakeAdsTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(FakeAdsButtons, SendThePhonesMessagesAndTheGameGetsItsAnswer) {
    const ButtonCase& c = GetParam();
    FakeAdsAnswers answers;
    // Chooses between a dismissal message for each kind of ad and the single OnAdsDismissed, which
    // carries the clicked and rewarded flags as JSON.
    answers.combinedDismissal = c.combined;
    Start(answers);
    c.rewarded ? ShowRewarded() : ShowInterstitial();
    // Without an open placeholder none of the presses below would mean anything, so the test stops
    // here.
    ASSERT_TRUE(ads->openAd());
    EXPECT_TRUE(ads->overlay().adShown());
    for (std::string_view path : c.presses) {
        EXPECT_TRUE(Press(path)) << path;
        // Lets the message of this press arrive before the next button is pressed, and after the
        // last press the dismissal and the answer.
        Frames();
    }
    EXPECT_EQ(Messages(), c.messages);
    // Comparing the whole vector also proves that the callback ran exactly once.
    EXPECT_EQ(this->answers, std::vector<bool>{c.answer});
    EXPECT_FALSE(ads->openAd());
    EXPECT_FALSE(world.Find(FakeAdOverlay::kClosePath)) << "the placeholder goes with Close";
}

// With separate dismissals an interstitial answers true when it was clicked, and a rewarded video
// only when the reward was earned. With the combined dismissal the answer follows the rewarded
// flag for both kinds: the same click and close that give true in InterstitialClicked give false
// in the last case, where rewarded is false.
INSTANTIATE_TEST_SUITE_P(
    Placeholder, FakeAdsButtons,
    ::testing::Values(ButtonCase{"InterstitialClicked",
                                 false,
                                 false,
                                 {FakeAdOverlay::kClickPath, FakeAdOverlay::kClosePath},
                                 {"OnInterstitialAdShown(admob)", "OnInterstitialAdClicked(admob)",
                                  "OnInterstitialAdDismissed(admob)"},
                                 true},
                      ButtonCase{"InterstitialClosed",
                                 false,
                                 false,
                                 {FakeAdOverlay::kClosePath},
                                 {"OnInterstitialAdShown(admob)", "OnInterstitialAdDismissed(admob)"},
                                 false},
                      ButtonCase{"RewardedEarned",
                                 true,
                                 false,
                                 {FakeAdOverlay::kRewardPath, FakeAdOverlay::kClosePath},
                                 {"OnRewardedVideoAdShown(admob)", "OnRewardedVideoAdDidRewardUser(admob)",
                                  "OnRewardedVideoAdDismissed(admob)"},
                                 true},
                      ButtonCase{"RewardedClickedNotEarned",
                                 true,
                                 false,
                                 {FakeAdOverlay::kClickPath, FakeAdOverlay::kClosePath},
                                 {"OnRewardedVideoAdShown(admob)", "OnRewardedVideoAdClicked(admob)",
                                  "OnRewardedVideoAdDismissed(admob)"},
                                 false},
                      ButtonCase{
                          "CombinedRewarded",
                          true,
                          true,
                          {FakeAdOverlay::kClickPath, FakeAdOverlay::kRewardPath, FakeAdOverlay::kClosePath},
                          {"OnRewardedVideoAdShown(admob)", "OnRewardedVideoAdClicked(admob)",
                           "OnRewardedVideoAdDidRewardUser(admob)",
                           R"(OnAdsDismissed({"clicked":true,"rewarded":true}))"},
                          true},
                      ButtonCase{"CombinedInterstitialReadsOnlyTheReward",
                                 false,
                                 true,
                                 {FakeAdOverlay::kClickPath, FakeAdOverlay::kClosePath},
                                 {"OnInterstitialAdShown(admob)", "OnInterstitialAdClicked(admob)",
                                  R"(OnAdsDismissed({"clicked":true,"rewarded":false}))"},
                                 false}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(FakeAdsTest, InterstitialHasNoRewardButton) {
    Start();
    ShowInterstitial();
    EXPECT_TRUE(world.Find(FakeAdOverlay::kClickPath));
    EXPECT_FALSE(world.Find(FakeAdOverlay::kRewardPath));
    // Goes past the missing button and asks the simulator directly; the message list below shows
    // that an interstitial still pays nothing.
    ads->EarnReward();
    Frames();
    EXPECT_EQ(Messages(), std::vector<std::string>{"OnInterstitialAdShown(admob)"});
}

TEST_F(FakeAdsTest, FailToPresentAnswersFalseWithoutAPlaceholder) {
    FakeAdsAnswers answers;
    answers.failToPresent = true;
    Start(answers);
    ShowInterstitial();
    ShowRewarded();  // the second show answers the first one first: every show is answered once
    EXPECT_FALSE(ads->overlay().adShown());
    Frames();
    // The two kinds report the failure differently: the interstitial has a message of its own,
    // while the rewarded video only appears as dismissed, with no shown message before it.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"OnInterstitialDidFailToPresentScreen(admob)",
                                                    "OnRewardedVideoAdDismissed(admob)"}));
    // One false for each show, so neither callback is left waiting.
    EXPECT_EQ(this->answers, (std::vector<bool>{false, false}));
}

TEST_F(FakeAdsTest, ReadyAnswersFollowTheirKind) {
    FakeAdsAnswers answers;
    answers.interstitialReady = false;
    // Only the interstitial is turned off; the rewarded video keeps its default and must still be
    // ready.
    Start(answers);
    EXPECT_FALSE(manager->IsInterstitialAdReady(0));
    EXPECT_TRUE(manager->IsRewardedVideoAdReady(0));
    EXPECT_FALSE(manager->NoAdsEnabled());
    ShowInterstitial();
    EXPECT_FALSE(ads->openAd());
    // The manager asks whether an ad is ready and stops there, so the show call never reaches the
    // bridge.
    EXPECT_TRUE(Calls("showInterstitialAd").empty());
    // The answers can be changed while the simulator runs, and the next question already gets the
    // new value.
    ads->answers().noAds = true;
    EXPECT_TRUE(manager->NoAdsEnabled());
}

TEST_F(FakeAdsTest, BannerStripFollowsShowAndHide) {
    Start();
    EXPECT_FALSE(manager->IsBannerAdShown());
    manager->ShowBannerAd(0);
    manager->ShowBannerAd(0);  // already up: the bridge asks and does not show it again
    EXPECT_TRUE(manager->IsBannerAdShown());
    EXPECT_TRUE(world.Find(FakeAdOverlay::kBannerPath));
    // Two requests leave one call line, which also fixes the arguments: the network key and the
    // position 0.
    EXPECT_EQ(Calls("showBannerAd"), std::vector<std::string>{"call showBannerAd(\"admob\", 0)"});
    manager->HideBannerAd();
    EXPECT_FALSE(manager->IsBannerAdShown());
    EXPECT_FALSE(world.Find(FakeAdOverlay::kBannerPath));
}

TEST_F(FakeAdsTest, EarnRewardShowsTheRewardAsEarnedAndPaysOnce) {
    Start();
    ShowRewarded();
    engine::GameObject* reward = world.Find(FakeAdOverlay::kRewardPath);
    ASSERT_TRUE(reward);
    // Reads the label afresh on each call, so the same lambda serves before the press, after it
    // and at the next show.
    auto label = [&] {
        return reward->transform().Find("Label")->gameObject().GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(label(), "Earn reward");
    EXPECT_TRUE(Press(FakeAdOverlay::kRewardPath));
    EXPECT_EQ(label(), FakeAdOverlay::kRewardEarnedText) << "the player sees the reward is theirs";
    EXPECT_FALSE(Press(FakeAdOverlay::kRewardPath)) << "and the button takes no second press";
    // A second payment is tried past the button, which no longer takes a press; the list below
    // must still hold a single reward message.
    ads->EarnReward();
    Frames();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"OnRewardedVideoAdShown(admob)",
                                                    "OnRewardedVideoAdDidRewardUser(admob)"}));
    ASSERT_TRUE(Press(FakeAdOverlay::kClosePath));
    Frames();
    ShowRewarded();
    EXPECT_EQ(label(), "Earn reward") << "the next video starts unearned";
    // The button has to work again as well, not just show its first text.
    EXPECT_TRUE(Press(FakeAdOverlay::kRewardPath));
}

TEST_F(FakeAdsTest, AFullScreenAdCoversTheBanner) {
    Start();
    manager->ShowBannerAd(0);
    ShowRewarded();
    Frames(1);
    // What is drawn last at the foot of the screen, where the banner lies, is the ad's own background.
    engine::UiDrawList list;
    // Collects what would be drawn, so the covering can be checked without a window or pixels.
    list.Build(world);
    const engine::Vector2 foot(360, 40);
    const engine::UiQuad* top = nullptr;
    // Runs to the end without a break: each later quad that holds the point replaces the earlier
    // one, which leaves the topmost. The test reads corners 0 and 2 as the lowest and highest
    // corner, which holds for upright rectangles only.
    for (const engine::UiQuad& quad : list.quads) {
        if (quad.corners[0].x <= foot.x && quad.corners[0].y <= foot.y && quad.corners[2].x >= foot.x &&
            quad.corners[2].y >= foot.y)
            top = &quad;
    }
    ASSERT_NE(top, nullptr);
    // Red and blue are enough to tell the two apart: the ad's background is nearly black, while a
    // yellow banner would have a high red value.
    EXPECT_NEAR(top->color.r, 0.06f, 0.01f);
    EXPECT_NEAR(top->color.b, 0.1f, 0.01f) << "not the yellow banner";
    EXPECT_TRUE(ads->bannerShown()) << "the banner is still up beneath it";
}

TEST_F(FakeAdsTest, PlaceholderSurvivesASceneLoadAndStillAnswers) {
    Start();
    // The manager holds the game's callback and must outlive the unload to answer. The placeholder
    // gets no such help from the test, because its survival is what is being checked.
    world.DontDestroyOnLoad(manager->gameObject());
    ShowRewarded();
    world.UnloadSceneObjects();
    // Both presses come before any frame passes, so the reward has to be counted before the
    // dismissal even when the two arrive together.
    ASSERT_TRUE(Press(FakeAdOverlay::kRewardPath));
    ASSERT_TRUE(Press(FakeAdOverlay::kClosePath));
    Frames();
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(FakeAdsTest, UnknownMethodsAreRefused) {
    Start();
    engine::LogCapture log;
    engine::AndroidActivity* activity = engine::AndroidActivity::Current();
    EXPECT_FALSE(activity->Call("launchRockets", {}));
    // An unknown question gets the fallback passed in, here true.
    EXPECT_TRUE(activity->CallBool("isRocketReady", {}, true));
    EXPECT_TRUE(activity->Call("initAds", {std::string("{}")}));
    // A known question is answered by the simulator itself: the result is false although the
    // fallback is true.
    EXPECT_FALSE(activity->CallBool("isPackageInstalled", {std::string("com.example")}, true));
    // One error for each of the two unknown methods; the two known ones log nothing.
    EXPECT_EQ(log.ErrorCount(), 2);
}

TEST(FakeAdsAnswersTest, ReadsKnownKeysAndRefusesOthers) {
    std::string error;
    // Keys that are left out keep their defaults, so interstitialReady stays true here.
    auto answers = app::ReadFakeAdsAnswers(nlohmann::json::parse(R"({"rewardedReady": false})"), error);
    ASSERT_TRUE(answers);
    EXPECT_TRUE(answers->interstitialReady);
    EXPECT_FALSE(answers->rewardedReady);
    // A near miss of "rewardedReady" has to be refused, and the error must name the key, or a
    // typing mistake would quietly leave the default in force.
    EXPECT_FALSE(app::ReadFakeAdsAnswers(nlohmann::json::parse(R"({"rewardReady": false})"), error));
    EXPECT_NE(error.find("rewardReady"), std::string::npos);
    // The value must be a real boolean, so the number 1 does not pass for true; the next line
    // refuses a document that is no object.
    EXPECT_FALSE(app::ReadFakeAdsAnswers(nlohmann::json::parse(R"({"noAds": 1})"), error));
    EXPECT_FALSE(app::ReadFakeAdsAnswers(nlohmann::json::parse("[]"), error));
}

}  // namespace
