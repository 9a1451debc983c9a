// The home screen, the level list, the result-screen buttons and the pause popup: their sounds, the
// interstitial rule, the rewarded skip, the Back key, and every way out through the camera animations, the
// wipe and a reload of "Game".
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/settings/StoredSettings.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelController.h"
#include "game/flow/Progress.h"
#include "tests/game/flow/FlowTestSupport.h"

namespace flowtest {
namespace {

using Tamber::Manager::GameEvent;

// The wipe-out (0.5 s), then the 1.25 s reload wait, and a little more.
constexpr float kLeaveSeconds = 0.5f + 1.25f + 0.2f;

// Fixture for the menu tests, which drive the controller through its own methods, button presses,
// Back key events and ad messages. Their usual path is Enter, then optionally End, then a button
// method, then ExpectLeaving, with Run giving each fade or wipe time to finish. Tests that loop
// over cases share one settings store, click list and Android call list between rounds, so each
// round stores its own progress and clears the recordings it counts.
class MenuTest : public FlowTest {
protected:
    // The base fixture is set up first, then the sound player is added, because many tests count
    // clicks and check their pitches.
    void SetUp() override {
        FlowTest::SetUp();
        SoundPlayer();
    }
    // Loads the game scene and plays until its wipe-in and what follows it are done.
    CameraController& Enter() {
        LoadGame();
        // The wait depends on where the load ends up. With a nonzero FIRST_ENTRY the game goes
        // straight into play, which takes 2.8 s until the ball is on; otherwise the home screen is
        // ready after 1.2 s. A test must therefore store FIRST_ENTRY before it calls Enter.
        Run(FirstEntry() ? 2.8f : 1.2f);
        return Controller();
    }
    // True when the stored flag is nonzero, meaning the scene starts in play without the home
    // screen. A missing key reads as 0 and so means home.
    bool FirstEntry() { return Stored("FIRST_ENTRY", 0) != 0; }
    // Ends the level and waits for its result screen.
    void End(bool win) {
        (win ? GameEvent::GameWin : GameEvent::GameLose).Raise();
        // Raising the event only starts the ending; the result screen's buttons are used after
        // this wait.
        Run(2.7f);
    }
    // Checks that the level is being left, then waits for the reload.
    void ExpectLeaving(const engine::Ref<CameraController>& old) {
        // The Ref empties when its controller is destroyed, so it can be tested after the reload,
        // where a plain reference would dangle. A failed ASSERT here returns from this helper
        // only, and the calling test carries on.
        ASSERT_TRUE(old);
        EXPECT_EQ(old->wipeCamera->phase(), engine::CameraWipe::Phase::Out);
        EXPECT_TRUE(old->cameraMoveAnim->IsPlaying());
        // Waits 0.5 + 1.25 + 0.2 = 1.95 s, counted from a moment when the wipe is already closing.
        // Calling this helper before the screen's fade has ended would fail the phase check above.
        Run(kLeaveSeconds);
        EXPECT_FALSE(old) << "the scene was reloaded";
        Frames(1);
    }
    // Clicks that lead onward play at 0.8 to 1.0 and clicks that lead back at 0.75 to 0.8. The two
    // ranges share only the value 0.8, so the pitch tells which kind of button was heard.
    static bool ForwardPitch(float p) { return p >= 0.8f && p <= 1.0f; }
    static bool BackPitch(float p) { return p >= 0.75f && p <= 0.8f; }
};

TEST_F(MenuTest, TheListOpensLevelsUpToTheStoredLevelAndLocksTheRest) {
    Store({{"level", 2}});
    CameraController& controller = Enter();
    controller.ShowList();
    Frames(1);
    // There is one icon per level template, whether the level is open or locked.
    ASSERT_EQ(controller.levelListRoot->childCount(), kTemplates);
    for (int i = 0; i < kTemplates; ++i) {
        SCOPED_TRACE(i);
        const GameObject& icon = controller.levelListRoot->GetChild(i)->gameObject();
        const auto& level = *icon.GetComponent<LevelController>();
        EXPECT_EQ(level.index, i);
        EXPECT_EQ(level.cameraController.get(), &controller);
        // The stored level is a zero-based index and is itself open: with 2 stored, icons 0, 1 and
        // 2 can be pressed and read "1", "2" and "3", while icon 3 onward shows the lock instead
        // of a number.
        const bool open = i <= 2;
        EXPECT_EQ(level.button->interactable, open);
        EXPECT_EQ(level.lockIcon->activeSelf(), !open);
        EXPECT_EQ(level.levelIndex->gameObject().activeSelf(), open);
        if (open) {
            EXPECT_EQ(level.levelIndex->text, std::to_string(i + 1));
        }
    }
    EXPECT_FALSE(controller.levelListRoot->GetChild(4)->gameObject().GetComponent<engine::Button>()->Press())
        << "a locked level cannot be chosen";
    Run(0.6f);
    EXPECT_TRUE(Shown(controller.listScreen.get()));
    EXPECT_TRUE(Shown(controller.mainScreen.get())) << "the home screen stays underneath";

    // Opening the list while it is already open must not append a second set, which would leave
    // twice kTemplates children.
    controller.ShowList();
    Run(0.1f);
    EXPECT_EQ(controller.levelListRoot->childCount(), kTemplates) << "a second opening replaces the icons";

    controller.BackToMain();
    Run(0.6f);
    EXPECT_TRUE(Hidden(controller.listScreen.get()));
    const std::vector<float> clicks = Clicks();
    // Two openings and one way back make three clicks. The press on the locked icon adds none.
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_TRUE(ForwardPitch(clicks[0]) && ForwardPitch(clicks[1]));
    EXPECT_TRUE(BackPitch(clicks[2])) << clicks[2];
    // Browsing the list chooses nothing, so the current level stays at its default.
    EXPECT_EQ(Stored("current_level", 0), 0);
}

TEST_F(MenuTest, DamagedProgressReadsAsNoneAndTheFirstLevelIsAlwaysOpen) {
    struct Case {
        const char* name;
        std::function<void(engine::StoredSettings&)> store;
        int open;  // icons open from the first
    };
    // A value that is no whole, non-negative number counts as level 0, which leaves one icon open.
    // The float 2.0 is whole, so it counts as level 2 and opens icons 0 to 2, three in all.
    const Case cases[] = {
        {"negative", [](auto& s) { s.SetInt("level", -3); }, 1},
        {"fractional", [](auto& s) { s.SetFloat("level", 2.5f); }, 1},
        {"not a number", [](auto& s) { s.SetFloat("level", std::nanf("")); }, 1},
        {"text", [](auto& s) { s.SetString("level", "three"); }, 1},
        {"a whole float", [](auto& s) { s.SetFloat("level", 2.0f); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This also removes FIRST_ENTRY, so every case starts on the home screen, from which the
        // list is opened.
        session->settings().DeleteAll();
        c.store(session->settings());
        session->settings().SetInt("current_level", -2);
        CameraController& controller = Enter();
        EXPECT_EQ(controller.currentLevel, 0) << "a damaged current level is the first";
        controller.ShowList();
        Frames(1);
        ASSERT_EQ(controller.levelListRoot->childCount(), kTemplates);
        for (int i = 0; i < kTemplates; ++i) {
            const auto& icon =
                *controller.levelListRoot->GetChild(i)->gameObject().GetComponent<LevelController>();
            EXPECT_EQ(icon.button->interactable, i < c.open) << "icon " << i;
        }
        // Winning the first level stores a sound "level" over the damaged one.
        GameEvent::GameWin.Raise();
        // Winning level 0 reaches level 1, but must not lower a higher stored level. The damaged
        // cases have open = 1 and give max(1, 0) = 1; the whole float has open = 3 and keeps
        // max(1, 2) = 2.
        EXPECT_EQ(Progress::GetLevel(Progress::LEVEL), std::max(1, c.open - 1));
        EXPECT_EQ(Stored("current_level"), 1);
        world().UnloadSceneObjects();
    }
}

TEST_F(MenuTest, ChoosingALevelStoresItAndReloadsIntoPlay) {
    Store({{"level", 2}});
    CameraController& controller = Enter();
    controller.ShowList();
    Run(0.6f);
    // Taken before the press, because the controller is destroyed by the reload this test waits
    // for.
    const engine::Ref<CameraController> old(&controller);
    ASSERT_TRUE(controller.levelListRoot->GetChild(1)->gameObject().GetComponent<engine::Button>()->Press());
    // The choice is stored on the press itself, ahead of any fade, since the reloaded scene learns
    // from the settings which level to build.
    EXPECT_EQ(Stored("current_level"), 1);
    // The home screen is still visible under the list, so its buttons are turned off at once to
    // keep a second choice from starting during the fade.
    EXPECT_FALSE(controller.mainScreen->interactable);
    EXPECT_EQ(Clicks().size(), 2u) << "the icon plays the click";
    Run(0.6f);
    EXPECT_TRUE(Hidden(controller.listScreen.get()));
    // The wipe closes rather than leave a still home screen up until the reload.
    EXPECT_EQ(old->wipeCamera->phase(), engine::CameraWipe::Phase::Out);
    Run(kLeaveSeconds);
    EXPECT_FALSE(old);
    Frames(1);
    // Icon 1, labelled "2", builds "Level01": level names count from zero like the stored index.
    EXPECT_EQ(BuiltLevel(), "Level01");
    Run(2.8f);
    EXPECT_TRUE(BallOn()) << "the chosen level starts at once";
}

TEST_F(MenuTest, StartFadesOutTheHomeScreenAndStartsPlay) {
    AddAds();
    CameraController& controller = Enter();
    controller.StartGame();
    Run(0.6f);
    EXPECT_TRUE(Hidden(controller.mainScreen.get()));
    // After the fade the camera still has to travel to the playing view, and the ball stays off
    // until it has arrived.
    EXPECT_TRUE(controller.cameraMoveAnim->IsPlaying());
    EXPECT_FALSE(BallOn());
    Run(2.0f);
    EXPECT_TRUE(BallOn());
    EXPECT_TRUE(controller.inGameScreen->activeSelf());
    EXPECT_EQ(Calls("showBannerAd"), 1);
    ASSERT_EQ(Clicks().size(), 1u);
    EXPECT_TRUE(ForwardPitch(Clicks()[0]));
}

// A seed whose first draw of 0..3 is, or is not, 0.
uint32_t SeedDrawing(bool zero) {
    // Tries seeds from 1 upward until the first draw fits; about one draw in four is 0, so the
    // search is short. It leaves the generator one draw past the returned seed, so a caller must
    // seed again before running the code under test.
    for (uint32_t seed = 1;; ++seed) {
        engine::Random::Seed(seed);
        if ((engine::Random::Range(0, 4) == 0) == zero) return seed;
    }
}

TEST_F(MenuTest, NextLevelShowsAnInterstitialOnlyPastLevelThreeOnADrawOfZeroWhenReady) {
    struct Case {
        int currentLevel;  // already the next level's number
        bool drawZero;
        bool ready;
        bool drawn, queried, shown;
    };
    // The conditions are checked in order, and each one that fails stops the rest: level number,
    // then draw, then readiness. Level 3 makes no draw at all, level 4 with a nonzero draw does
    // not ask Android, and level 4 with a zero draw asks but shows only when an ad is ready.
    const Case cases[] = {
        {3, true, true, false, false, false},  // the first three levels never
        {4, false, true, true, false, false},  // drawn, not 0: no query
        {4, true, false, true, true, false},   // not ready: leave at once
        {4, true, true, true, true, true},    {9, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.currentLevel << (c.drawZero ? " zero" : " other") << (c.ready ? " ready" : ""));
        Store({{"FIRST_ENTRY", 1}});
        AddAds();
        adsReady = c.ready;
        android->calls.clear();
        CameraController& controller = Enter();
        const engine::Ref<CameraController> old(&controller);
        // Set directly instead of playing a win. CompleteLevel sees the number already advanced,
        // so 4 here stands for having just won level 3.
        controller.currentLevel = c.currentLevel;
        controller.CompleteLevel();
        // The click has drawn its pitch; what the fade's end draws comes from here.
        const uint32_t seed = SeedDrawing(c.drawZero);
        // Seeding has to come after CompleteLevel and before the fade ends, otherwise the click's
        // pitch would use up the draw meant for the interstitial rule.
        engine::Random::Seed(seed);
        Run(0.6f);
        EXPECT_TRUE(Hidden(controller.winScreen.get()));
        EXPECT_EQ(Calls("isInterstitialAdReady") > 0, c.queried);
        EXPECT_EQ(Calls("showInterstitialAd"), c.shown ? 1 : 0);
        if (!c.shown) {
            // Which draw comes next tells whether the rule drew (a shown ad draws its network too).
            const int next = engine::Random::Range(0, 1 << 30);
            // Replays the same sequence by hand, taking the rule's draw only where one is
            // expected. The two numbers match only if the flow used up just as many draws, so an
            // extra or missing draw shows even when no ad call does.
            engine::Random::Seed(seed);
            if (c.drawn) engine::Random::Range(0, 4);
            EXPECT_EQ(next, engine::Random::Range(0, 1 << 30));
        }

        if (c.shown) {
            Run(0.5f);
            EXPECT_EQ(controller.wipeCamera->phase(), engine::CameraWipe::Phase::Open) << "waits for the ad";
            // The dismissal is what lets the level go; the next frame delivers the message and
            // starts the wipe.
            FromAndroid("OnInterstitialAdDismissed");
            Frames(1);
        }
        ExpectLeaving(old);
        world().UnloadSceneObjects();
        engine::AndroidMessages::Clear();
    }
}

TEST_F(MenuTest, AnInterstitialThatCannotShowOrIsNeverAnsweredStillLeavesTheLevel) {
    struct Case {
        const char* name;
        bool idsForInterstitials;
        float answeredAfter;  // seconds until the level is left
    };
    // With no ids there is nothing to show, so the level is left as soon as the win screen has
    // faded. With a silent Android side the call is made, but no answer comes, and the wait gives
    // up after about 10 s.
    const Case cases[] = {{"no network has interstitial ids", false, 0},
                          {"the Android side stays silent", true, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store({{"FIRST_ENTRY", 1}});
        Tamber::Bridge::AdsManager& ads = AddAds();
        if (!c.idsForInterstitials) ads.adsConfig->adsDatas[0].interstitialAds.adsIds.clear();
        CameraController& controller = Enter();
        const engine::Ref<CameraController> old(&controller);
        controller.currentLevel = 4;
        controller.CompleteLevel();
        engine::Random::Seed(SeedDrawing(true));
        Run(0.6f);
        if (c.answeredAfter > 0) {
            EXPECT_EQ(Calls("showInterstitialAd"), 1);
            // Brackets the time limit. After the 0.6 s fade, 9.5 s more must still find the level
            // waiting, and another 0.6 s, 10.1 s in all, must find it leaving.
            Run(c.answeredAfter - 0.5f);
            EXPECT_EQ(controller.wipeCamera->phase(), engine::CameraWipe::Phase::Open) << "still waiting";
            Run(0.6f);
        } else {
            EXPECT_EQ(Calls("showInterstitialAd"), 0);
        }
        ExpectLeaving(old);
        engine::Destroy(ads.gameObject());  // it survives scene loads; the next case makes its own
        world().UnloadSceneObjects();
        engine::AndroidMessages::Clear();
        android->calls.clear();
    }
}

void PressBack();
void ReleaseBack();

TEST_F(MenuTest, AnAdLeftOpenAMinuteKeepsTheGameStillAndTheFlowWaitsForItsEnd) {
    for (bool rewarded : {false, true}) {
        SCOPED_TRACE(rewarded ? "a rewarded video on the lose screen" : "an interstitial after a win");
        // The interstitial case wins level 4, so 5 is stored before the ad opens. The rewarded
        // case loses it, so 4 stays stored until the video has paid for the skip.
        Store({{"current_level", 4}, {"level", 4}, {"FIRST_ENTRY", 1}});
        Tamber::Bridge::AdsManager& ads = AddAds();
        CameraController& controller = Enter();
        const engine::Ref<CameraController> old(&controller);
        if (rewarded) {
            End(false);
            controller.SkipLevel();
        } else {
            End(true);
            controller.CompleteLevel();
            engine::Random::Seed(SeedDrawing(true));
            Run(0.6f);
        }
        ASSERT_EQ(Calls(rewarded ? "showRewardedVideoAd" : "showInterstitialAd"), 1);
        // Once Android reports the ad as shown, the 10 s limit for a silent ad no longer applies:
        // the two waits below add up to 60 s and the level must still be there.
        FromAndroid(rewarded ? "OnRewardedVideoAdShown" : "OnInterstitialAdShown");
        Run(30);
        // The reward arrives while the video is still open. It must be remembered but not acted
        // on, so current_level is checked to be 4 until the dismissal comes.
        if (rewarded) FromAndroid("OnRewardedVideoAdDidRewardUser");
        PressBack();  // the ad's, not the game's
        Frames(1);
        ReleaseBack();
        Run(30);
        EXPECT_EQ(controller.wipeCamera->phase(), engine::CameraWipe::Phase::Open) << "the level waits";
        EXPECT_EQ(engine::Time::timeScale(), 0) << "game time stands still behind the ad";
        EXPECT_EQ(Stored("FIRST_ENTRY"), 1) << "Back took no way home";
        EXPECT_EQ(Stored("current_level"), rewarded ? 4 : 5);
        if (rewarded) {
            EXPECT_TRUE(Shown(controller.loseScreen.get()));
        }

        FromAndroid(rewarded ? "OnRewardedVideoAdDismissed" : "OnInterstitialAdDismissed");
        Frames(1);
        // Game time must run again before the level is left, because the reload wait is counted in
        // game time.
        EXPECT_EQ(engine::Time::timeScale(), 1);
        if (rewarded) Run(0.6f);  // the lose screen fades out first
        // The interstitial case can be checked a frame after the dismissal because its win screen
        // had faded before the ad was shown.
        ExpectLeaving(old);
        EXPECT_EQ(Stored("current_level"), 5)
            << "the video paid its skip, the interstitial let the next level on";
        engine::Destroy(ads.gameObject());
        world().UnloadSceneObjects();
        engine::AndroidMessages::Clear();
        android->calls.clear();
    }
}

TEST_F(MenuTest, RestartRebuildsTheLostLevelOrTheOneAfterAWin) {
    for (bool win : {false, true}) {
        SCOPED_TRACE(win ? "from the win screen" : "from the lose screen");
        Store({{"current_level", 2}, {"level", 2}, {"FIRST_ENTRY", 1}});
        CameraController& controller = Enter();
        EXPECT_EQ(BuiltLevel(), "Level02");
        // Copied now, since the controller and its wipe are gone by the time the next scene's
        // colour is compared with it.
        const engine::Color theme = controller.wipeCamera->outColor;
        const engine::Ref<CameraController> old(&controller);
        End(win);
        controller.RestartLevel();
        Run(0.6f);
        EXPECT_TRUE(Hidden(win ? controller.winScreen.get() : controller.loseScreen.get()));
        ExpectLeaving(old);
        // Restart just rebuilds the stored current level. A win has already moved that from 2 to
        // 3, so the same button leads to the next level there.
        EXPECT_EQ(BuiltLevel(), win ? "Level03" : "Level02");
        EXPECT_EQ(Controller().wipeCamera->inColor, theme) << "the wipe opens from the colour it closed on";
        EXPECT_TRUE(Clicks().size() >= 1u && ForwardPitch(Clicks().back()));
        world().UnloadSceneObjects();
    }
}

TEST_F(MenuTest, SkipWithARewardAdvancesOnceAndWithoutOneNothingChanges) {
    struct Case {
        bool ready, rewarded;
        bool twice = false;  // the Android side repeats its messages, the combined dismissal included
        bool noIds = false;  // ready, but no network has rewarded-video ids: nothing can be shown
    };
    // The cases are no video ready, a video closed early, a video watched to its end, the same
    // with every message repeated, and a ready video that no network has an id for.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}, Case{true, true, true},
                         Case{true, false, false, true}}) {
        SCOPED_TRACE(testing::Message() << (c.ready ? "ready" : "not ready")
                                        << (c.rewarded ? " rewarded" : "") << (c.twice ? " twice" : ""));
        Store({{"current_level", 1}, {"level", 1}, {"FIRST_ENTRY", 1}});
        AddAds();
        if (c.noIds)
            Tamber::Bridge::AdsManager::instance()->adsConfig->adsDatas[0].rewardedVideoAds.adsIds.clear();
        adsReady = c.ready;
        android->calls.clear();
        sounds.clear();
        CameraController& controller = Enter();
        const engine::Ref<CameraController> old(&controller);
        End(false);
        controller.SkipLevel();
        EXPECT_EQ(Clicks().size(), 1u);
        // A ready report is not enough: without ids no call goes out, and the player gets the
        // notice just as when nothing is ready.
        const bool shown = c.ready && !c.noIds;
        EXPECT_EQ(Calls("showRewardedVideoAd"), shown ? 1 : 0);
        EXPECT_EQ(controller.noVideoNotice->activeSelf(), !shown) << "the player is told why nothing plays";
        // In the repeated case two rounds of three messages arrive, so both the reward and the
        // dismissal are reported several times. The level must still go from 1 to 2 and no
        // further.
        for (int i = 0; i < (c.twice ? 2 : 1); ++i) {
            if (c.rewarded) FromAndroid("OnRewardedVideoAdDidRewardUser");
            if (shown) FromAndroid("OnRewardedVideoAdDismissed");
            if (c.twice)
                engine::AndroidMessages::Send("AdsManager", "OnAdsDismissed",
                                              R"({"clicked":false,"rewarded":true})");
            Frames(1);
        }
        Run(0.6f);
        // Without a reward the lose screen stays up with its level and progress untouched, and no
        // wipe starts.
        if (!c.rewarded) {
            EXPECT_TRUE(Shown(controller.loseScreen.get())) << "the player may try again";
            EXPECT_EQ(controller.wipeCamera->phase(), engine::CameraWipe::Phase::Open);
            EXPECT_EQ(Stored("current_level"), 1);
            EXPECT_EQ(Stored("level"), 1);
        } else {
            EXPECT_TRUE(Hidden(controller.loseScreen.get()));
            EXPECT_EQ(Stored("current_level"), 2);
            EXPECT_EQ(Stored("level"), 2) << "the skipped level was the highest reached";
            ExpectLeaving(old);
            EXPECT_EQ(BuiltLevel(), "Level02");
            // Read again after the reload, so a repeated message that took effect late would show
            // up as level 3.
            EXPECT_EQ(Stored("current_level"), 2) << "one video skips one level";
        }
        world().UnloadSceneObjects();
        engine::AndroidMessages::Clear();
    }
}

TEST_F(MenuTest, BackToHomeHidesTheBannerAndTheNextVisitShowsHomeOverTheStoredLevel) {
    for (bool win : {false, true}) {
        SCOPED_TRACE(win ? "from the win screen" : "from the lose screen");
        Store({{"current_level", 1}, {"level", 1}, {"FIRST_ENTRY", 1}});
        AddAds();
        android->calls.clear();
        sounds.clear();
        CameraController& controller = Enter();
        const engine::Ref<CameraController> old(&controller);
        End(win);
        controller.BackToHome();
        // The banner is hidden on the press, while the home flag is stored only after the fade.
        EXPECT_EQ(Calls("hideBannerAd"), 1);
        ASSERT_EQ(Clicks().size(), 1u);
        EXPECT_TRUE(BackPitch(Clicks()[0]));
        EXPECT_EQ(Stored("FIRST_ENTRY"), 1) << "stored when the screen has faded";
        Run(0.6f);
        // A stored 0 makes the next load stop at the home screen instead of going straight into
        // play.
        EXPECT_EQ(Stored("FIRST_ENTRY"), 0);
        ExpectLeaving(old);
        // The level behind the home screen is the stored one: still 1 after a loss, already 2
        // after a win.
        EXPECT_EQ(BuiltLevel(), win ? "Level02" : "Level01");
        Run(1.2f);
        EXPECT_TRUE(Shown(Controller().mainScreen.get()));
        EXPECT_FALSE(BallOn());
        world().UnloadSceneObjects();
    }
}

// The Back key reaches the game as Escape. Callers run a frame between press and release so that
// the press is seen on its own, and they release it so the key is not still held for a later
// press.
void PressBack() {
    engine::Input::Push({engine::InputEvent::Kind::KeyDown, {0, 0}, engine::KeyCode::Escape});
}
void ReleaseBack() {
    engine::Input::Push({engine::InputEvent::Kind::KeyUp, {0, 0}, engine::KeyCode::Escape});
}

TEST_F(MenuTest, PauseStopsGameTimeUntilResumeWhetherByButtonOrByBack) {
    for (bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "Back key" : "buttons");
        Store({{"FIRST_ENTRY", 1}});
        // Events gather across both rounds, and each round expects exactly one pause and one
        // resume.
        events.clear();
        CameraController& controller = Enter();
        ASSERT_TRUE(controller.playing());
        ASSERT_TRUE(controller.inGameScreen->activeSelf());
        if (byBack) {
            PressBack();
            Frames(1);
            ReleaseBack();
        } else {
            controller.PauseGame();
        }
        // The pause takes hold at once, before the popup has faded in: time stops, the in-game
        // screen goes and the ball takes no input.
        EXPECT_TRUE(controller.paused());
        EXPECT_EQ(engine::Time::timeScale(), 0);
        EXPECT_FALSE(controller.inGameScreen->activeSelf());
        EXPECT_FALSE(BallOn()) << "taps on the popup never reach the ball";
        Run(0.6f);
        EXPECT_TRUE(Shown(controller.pauseScreen.get())) << "the popup fades in on real time";
        EXPECT_EQ(engine::Time::timeScale(), 0);

        // Back acts by context: the press that opened the popup in play now closes it, just as the
        // resume button does.
        if (byBack) {
            PressBack();
            Frames(1);
            ReleaseBack();
        } else {
            controller.ResumeGame();
        }
        // Time starts again only when the popup has faded out, so the ball cannot move behind a
        // popup that is still visible. The fade itself therefore has to run on unscaled time.
        EXPECT_EQ(engine::Time::timeScale(), 0) << "still paused while the popup shows";
        Run(0.6f);
        EXPECT_TRUE(Hidden(controller.pauseScreen.get()));
        EXPECT_FALSE(controller.paused());
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_TRUE(controller.inGameScreen->activeSelf());
        EXPECT_TRUE(BallOn());
        EXPECT_EQ(std::count(events.begin(), events.end(), "GameEvent.GamePaused"), 1);
        EXPECT_EQ(std::count(events.begin(), events.end(), "GameEvent.GameResumed"), 1);
        world().UnloadSceneObjects();
    }
}

TEST_F(MenuTest, RestartAndHomeFromThePausePopupLeaveWithGameTimeRunning) {
    for (bool home : {false, true}) {
        SCOPED_TRACE(home ? "home" : "restart");
        Store({{"current_level", 2}, {"level", 2}, {"FIRST_ENTRY", 1}});
        CameraController& controller = Enter();
        const engine::Ref<CameraController> old(&controller);
        controller.PauseGame();
        Run(0.6f);
        if (home)
            controller.BackToHome();
        else
            controller.RestartLevel();
        Run(0.6f);
        EXPECT_TRUE(Hidden(controller.pauseScreen.get()));
        EXPECT_EQ(engine::Time::timeScale(), 1) << "the reload waits on game time";
        ExpectLeaving(old);
        EXPECT_EQ(BuiltLevel(), "Level02");
        // Leaving from the popup keeps both the level and its number; only the home button changes
        // what the next load shows.
        EXPECT_EQ(Stored("current_level"), 2) << "a way out from the popup is no win";
        Run(1.2f);
        // Restart leaves FIRST_ENTRY at 1, so the scene returns to play with the home screen
        // hidden. Home sets it to 0, so the home screen appears.
        EXPECT_EQ(Shown(Controller().mainScreen.get()), home);
        world().UnloadSceneObjects();
    }
}

TEST_F(MenuTest, BackClosesAPopupLeavesAResultForHomeAndQuitsFromTheHomeScreen) {
    struct Case {
        const char* name;
        std::function<void(CameraController&)> reach;
        std::function<void(CameraController&)> check;
    };
    // Each case starts from the home screen: reach opens the view under test and check looks at
    // the result of one Back press. The names also steer the loop below, where the prefix "a
    // result" adds a lost game and the word "quit" expects a quit request, so renaming a case can
    // change what it tests.
    const Case cases[] = {
        {"the settings popup closes", [](CameraController& c) { c.settingsScreen->SetActive(true); },
         [](CameraController& c) {
             EXPECT_FALSE(c.settingsScreen->activeSelf());
             EXPECT_TRUE(Shown(c.mainScreen.get()));
         }},
        {"the level list closes", [](CameraController& c) { c.ShowList(); },
         [](CameraController& c) {
             EXPECT_TRUE(Hidden(c.listScreen.get()));
             EXPECT_TRUE(Shown(c.mainScreen.get()));
         }},
        {"a result screen goes home", [](CameraController& c) { c.StartGame(); },
         [this](CameraController&) { EXPECT_EQ(Stored("FIRST_ENTRY"), 0); }},
        {"the home screen asks the app to quit", [](CameraController&) {}, [](CameraController&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The quit request outlives a scene, so it is cleared before each case and once more after
        // the loop, to keep it from reaching a later test.
        engine::Application::ClearQuit();
        session->settings().DeleteAll();
        CameraController& controller = Enter();
        ASSERT_TRUE(Shown(controller.mainScreen.get()));
        c.reach(controller);
        Run(0.6f);
        const bool result = std::string(c.name).starts_with("a result");
        // The 0.6 s above covers only the home screen's fade. The level can be lost only after the
        // camera has arrived, 2 s later.
        if (result) {
            Run(2.0f);  // play has begun
            End(false);
        }
        PressBack();
        Frames(1);
        ReleaseBack();
        Run(0.6f);
        c.check(controller);
        // Checked in every case: Back asks to quit only on the bare home screen, and not while
        // there is a popup, list or result to leave.
        EXPECT_EQ(engine::Application::QuitRequested(),
                  std::string(c.name).find("quit") != std::string::npos);
        world().UnloadSceneObjects();
    }
    engine::Application::ClearQuit();
}

TEST_F(MenuTest, BackIsIgnoredWhileTheViewChanges) {
    Store({{"FIRST_ENTRY", 1}});
    CameraController& controller = Enter();
    End(false);
    controller.RestartLevel();
    Run(0.6f);
    // Makes sure the press falls inside the wipe, after the lose screen has faded and before the
    // reload.
    ASSERT_EQ(controller.wipeCamera->phase(), engine::CameraWipe::Phase::Out);
    PressBack();
    Frames(1);
    ReleaseBack();
    // Back could mean pause, quit or go home, and none of the three may happen here, since the
    // level is already on its way to the restart.
    EXPECT_FALSE(controller.paused());
    EXPECT_FALSE(engine::Application::QuitRequested());
    EXPECT_EQ(Stored("FIRST_ENTRY"), 1) << "no detour home";
}

}  // namespace
}  // namespace flowtest
