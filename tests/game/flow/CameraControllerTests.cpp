// The game scene's controller: the scene start (theme, progress, level build, domino count), the home
// screen or play after the wipe-in, the screen fades on unscaled time, the outcome handlers with their
// sounds and effects, and progress kept only once the win screen is up.
#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "tests/game/flow/FlowTestSupport.h"

namespace flowtest {
namespace {

using Tamber::Manager::GameEvent;

// The tests store progress, seed the random draw or stop the clock before LoadGame, because the
// controller reads these when it starts, and a frame then lets the components start. Outcomes are
// raised by hand through GameWin and GameLose, and the results are read back from the screens, the
// settings, the recorded sounds and the children of the emoji root. Waiting times are chosen to
// fall on either side of a deadline: the 0.5 s wipe-in, the two-second delay before play or the
// win screen, and the short fade.
TEST_F(FlowTest, FirstLaunchBuildsLevelZeroAndShowsHomeAfterTheWipeIn) {
    CameraController& controller = LoadGame();
    Frames(1);
    EXPECT_EQ(BuiltLevel(), "Level00");
    EXPECT_EQ(controller.currentLevel, 0);
    EXPECT_EQ(controller.showHomeScreenFlag, 0);
    GameObject* level = GameObject::Find("DominoRoot/Level00");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->transform().localPosition(), engine::Vector3(0.0f));
    // Three loose dominoes, the source line's two and the mirror line's two it switched on; the one left
    // switched off is not a domino of the level.
    EXPECT_EQ(Detector::instance->domCount, 7);
    EXPECT_TRUE(GameObject::Find("DominoRoot/Level00/DominoLine (1)/M0"));
    EXPECT_EQ(Stored("FIRST_ENTRY"), 1);
    EXPECT_FALSE(session->settings().dirty()) << "flushed by the level set-up";

    // The scene's wipe-in lasts 0.5 s, so 0.3 s falls inside it. The further second covers the
    // rest of the wipe and the whole fade of the home screen.
    Run(0.3f);
    EXPECT_TRUE(Hidden(controller.mainScreen.get())) << "the wipe is still opening";
    Run(1.0f);
    EXPECT_TRUE(Shown(controller.mainScreen.get()));
    EXPECT_FALSE(controller.inGameScreen->activeSelf());
    EXPECT_FALSE(BallOn());
    EXPECT_FALSE(controller.cameraMoveAnim->IsPlaying());
    EXPECT_EQ(controller.cameraMoveAnim->progress(), 0);
}

TEST_F(FlowTest, TheThemeColoursMaterialTextureAndWipeFromOneDraw) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        // Materials are shared through the asset cache and the controller recolours them. Without
        // this, the second round would find the border already themed, and the wipe would not open
        // from kMaterialColor.
        engine::Assets::ClearCache();
        engine::Random::Seed(seed);
        CameraController& controller = LoadGame();
        Frames(1);
        const engine::Color theme = controller.borderMaterial->GetColor("_Color");
        const auto* at = std::find(std::begin(kThemeColors), std::end(kThemeColors), theme);
        ASSERT_NE(at, std::end(kThemeColors));
        // The position of the drawn colour in kThemeColors is also the number of its texture,
        // which is how the test proves that both came from one draw.
        const int b = static_cast<int>(at - std::begin(kThemeColors));
        EXPECT_EQ(controller.quadMaterial->mainTexture(), controller.quadTextures[b]);
        // Each test texture is filled with its theme colour, so a single pixel tells which one was
        // loaded.
        EXPECT_EQ(controller.quadMaterial->mainTexture()->GetPixel(0, 0), kThemeColors[b]);
        EXPECT_EQ(controller.wipeCamera->outColor, theme);
        EXPECT_EQ(controller.wipeCamera->inColor, kMaterialColor)
            << "a first visit opens from the material's own";
    }
}

TEST_F(FlowTest, FirstEntryOneStartsPlayTwoSecondsAfterTheWipeIn) {
    AddAds();
    Store({{"FIRST_ENTRY", 1}});
    CameraController& controller = LoadGame();
    // The wipe ends at 0.5 s and starts both camera animations, which last one second, so at 0.6 s
    // they are still running.
    Run(0.6f);
    EXPECT_TRUE(controller.cameraMoveAnim->IsPlaying());
    EXPECT_TRUE(controller.cameraRotateAnim->IsPlaying());
    // This brings the time to 2.4 s, just short of the 2.5 s made up of the wipe and the
    // two-second wait. The 0.3 s below steps past it to 2.7 s.
    Run(1.8f);
    EXPECT_FALSE(BallOn());
    EXPECT_EQ(Calls("showBannerAd"), 0);
    EXPECT_FALSE(controller.inGameScreen->activeSelf());
    Run(0.3f);
    EXPECT_TRUE(BallOn());
    // Comparing the whole list checks the arguments and also that the banner was asked for exactly
    // once.
    EXPECT_EQ(android->Named("showBannerAd"), std::vector<std::string>{"showBannerAd(\"admob\", 0)"});
    EXPECT_TRUE(controller.inGameScreen->activeSelf());
    EXPECT_TRUE(Hidden(controller.mainScreen.get())) << "the home screen never showed";
}

TEST_F(FlowTest, ALevelBeyondTheTemplatesBuildsARandomOneAndWinningCountsOn) {
    // The templates are numbered 0 to 4, so level 5 is the first number without a template of its
    // own.
    Store({{"current_level", kTemplates}, {"level", kTemplates}, {"FIRST_ENTRY", 1}});
    CameraController& controller = LoadGame();
    Frames(1);
    const std::string built = BuiltLevel();
    EXPECT_TRUE(built.starts_with("Level0")) << built;
    EXPECT_EQ(controller.currentLevel, kTemplates) << "the draw does not change the level number";
    EXPECT_EQ(Stored("current_level"), kTemplates);

    GameEvent::GameWin.Raise();
    Run(2.6f);
    EXPECT_EQ(Stored("current_level"), kTemplates + 1);
    EXPECT_EQ(Stored("level"), kTemplates + 1);
}

TEST_F(FlowTest, AWinIsStoredAndFlushedTheMomentItIsDecidedAndNeverLowersLevel) {
    // The stored level lies ahead of current_level, as when an earlier level is replayed: the win
    // moves current_level from 3 to 4, while level stays at 7.
    Store({{"current_level", 3}, {"level", 7}, {"FIRST_ENTRY", 1}});
    engine::Time::SetTimeScale(0);  // a paused game still fades its screens
    CameraController& controller = LoadGame();
    Frames(1);
    controller.inGameScreen->SetActive(true);
    GameEvent::GameWin.Raise();
    EXPECT_FALSE(controller.inGameScreen->activeSelf());
    EXPECT_EQ(controller.currentLevel, 4);
    EXPECT_FALSE(session->settings().dirty()) << "flushed at once";
    {
        // The app killed now, before the win screen: the file already holds the win.
        auto reopened = engine::StoredSettings::Open(session->settings().file());
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->GetInt("current_level"), 4);
        EXPECT_EQ(reopened->GetInt("level"), 7) << "never lowered";
    }
    GameEvent::GameWin.Raise();
    EXPECT_EQ(Stored("current_level"), 4) << "a repeated win advances nothing";

    // The win screen waits two seconds and then fades in. At 1.9 s it is active but still clear,
    // and at 2.6 s the fade is over, all with the time scale at 0.
    Run(1.9f);
    EXPECT_TRUE(controller.winScreen->gameObject().activeSelf()) << "active at alpha 0 during the delay";
    EXPECT_EQ(controller.winScreen->alpha, 0);
    Run(0.7f);
    EXPECT_TRUE(Shown(controller.winScreen.get()));
    EXPECT_EQ(Stored("current_level"), 4);
    EXPECT_EQ(Stored("level"), 7);
}

TEST_F(FlowTest, FadeScreenRunsOnUnscaledTimeAndEndsShownOrHidden) {
    struct Case {
        float start, end, delay;
        bool interactableBefore;
    };
    // Both directions are tried with and without a delay. In the delayed cases the starting
    // interactable flag is the opposite of what the fade leaves behind, so a change made too early
    // would show.
    const Case cases[] = {{0, 1, 0, false}, {1, 0, 0, true}, {0, 1, 2, true}, {1, 0, 2, false}};
    CameraController& controller = LoadGame();
    Frames(1);
    engine::Time::SetTimeScale(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.end << " after " << c.delay);
        engine::CanvasGroup& screen = *controller.listScreen;
        // Switched off first, so that the check after the call shows FadeScreen itself activating
        // the screen, even when it is about to hide it.
        screen.gameObject().SetActive(false);
        screen.interactable = c.interactableBefore;
        // The callback holds this counter by reference, so the fade has to finish within the same
        // round of the loop.
        int calls = 0;
        controller.FadeScreen(
            &screen, c.start, c.end, [&] { ++calls; }, c.delay);
        EXPECT_TRUE(screen.gameObject().activeSelf());
        EXPECT_EQ(screen.alpha, c.start);
        if (c.delay > 0) {
            Run(c.delay - 0.1f);
            EXPECT_EQ(screen.alpha, c.start);
            EXPECT_EQ(screen.interactable, c.interactableBefore) << "untouched while it waits";
        }
        // With a delay this lands 0.2 s into the fade, without one 0.3 s, so both are midway. The
        // 0.4 s below takes either past the end.
        Run(0.3f);
        EXPECT_FALSE(screen.interactable) << "no input while it fades";
        EXPECT_TRUE(screen.gameObject().activeSelf());
        EXPECT_EQ(calls, 0);
        Run(0.4f);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(screen.alpha, c.end);
        if (c.end == 1) {
            EXPECT_TRUE(Shown(&screen));
        } else {
            EXPECT_TRUE(Hidden(&screen));
            EXPECT_FALSE(screen.interactable);
        }
    }
}

TEST_F(FlowTest, TheLoseSoundIsDroppedWhenEveryEffectSourceIsBusyButTheWinSoundNever) {
    Tamber::Audio::AudioPlayer& player = SoundPlayer(1);
    CameraController& controller = LoadGame();
    controller.winClip = Clip("win", 1);
    controller.loseClip = Clip("lose", 1);
    Frames(1);
    engine::AudioSource& only = *player.sfxAudioSourcePool[0];
    // A clip of 60 s keeps the pool's only source busy for the whole first half of the test.
    only.SetClip(Clip("long", 60));
    only.Play();

    GameEvent::GameLose.Raise();
    Frames(1);
    EXPECT_EQ(SoundCount("lose"), 0);
    GameEvent::GameWin.Raise();
    Frames(1);
    EXPECT_EQ(SoundCount("win"), 1);

    only.Stop();
    GameEvent::GameLose.Raise();
    Frames(1);
    EXPECT_EQ(SoundCount("lose"), 1) << "a free source takes it";
}

TEST_F(FlowTest, WinPlaysTheSceneEffectsAndLosePlacesOnlyItsEffect) {
    CameraController& controller = LoadGame();
    Frames(1);
    engine::ParticleSystem& sparks = *controller.winningParticles[0];
    engine::Transform& emojis = *controller.emojiRoot;

    GameEvent::GameLose.Raise();
    EXPECT_FALSE(sparks.isPlaying());
    ASSERT_EQ(emojis.childCount(), 1);
    EXPECT_EQ(emojis.GetChild(0)->gameObject().name(), "LoseEmoji");
    // The effect prefabs are written at (4, 4, 4), so a local position of zero shows that the
    // controller placed the copy and did not leave it where the prefab put it.
    EXPECT_EQ(emojis.GetChild(0)->localPosition(), engine::Vector3(0.0f));
    EXPECT_TRUE(controller.loseScreen->gameObject().activeSelf());

    GameEvent::GameWin.Raise();
    EXPECT_TRUE(sparks.isPlaying());
    // The lose effect is still there as child 0, so the win effect is child 1. Which of the two
    // win templates it is depends on a random draw.
    ASSERT_EQ(emojis.childCount(), 2);
    const std::string win = emojis.GetChild(1)->gameObject().name();
    EXPECT_TRUE(win == "WinEmoji" || win == "WinStars") << win;
    EXPECT_EQ(emojis.GetChild(1)->position(), emojis.position());
    EXPECT_TRUE(controller.winScreen->gameObject().activeSelf());
}

TEST_F(FlowTest, TheControllerListensToTheOutcomeOnlyWhileEnabled) {
    CameraController& controller = LoadGame();
    Frames(1);
    controller.SetEnabled(false);
    GameEvent::GameWin.Raise();
    GameEvent::GameLose.Raise();
    EXPECT_EQ(controller.emojiRoot->childCount(), 0);
    controller.SetEnabled(true);
    GameEvent::GameWin.Raise();
    // Exactly one new effect shows that enabling again subscribed the handler once, not twice.
    EXPECT_EQ(controller.emojiRoot->childCount(), 1);
}

}  // namespace
}  // namespace flowtest
