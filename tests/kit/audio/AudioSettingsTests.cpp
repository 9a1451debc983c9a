// The music and effects levels: restored from the stored settings or the defaults, stored at once when
// changed, the settings panel's sliders along the loudness curve, the toggles with their icons and labels,
// the music fade on real time, and what comes back after a mute; no path applies or stores a level that is
// not a number.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/settings/StoredSettings.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kit/audio/AudioController.h"
#include "kit/audio/AudioManager.h"
#include "kit/audio/VolumeCurve.h"
#include "kit/localization/LocalizationManager.h"

namespace {

using Tamber::Audio::AudioController;
using Tamber::Audio::AudioManager;
using Tamber::Audio::DbToSliderPosition;
using Tamber::Audio::SliderPositionToDb;

// Runs the audio manager, the settings panel's controller and a real mixer against a settings
// store in a temporary folder. A level travels from a slider through the controller to the
// manager, which passes it to the mixer and the store; opening the panel takes it the other way,
// from the manager's level to the slider. Manager and panel are built by helpers, and a frame is
// run after the manager is made so that it has its level before anything is read. Tests with
// several rounds unload the scene objects between them, while the store and the mixer live on.
class AudioSettingsTest : public ::testing::Test {
protected:
    // The store is made current before any manager exists, since a manager reads its levels from
    // the current store.
    AudioSettingsTest() {
        settings = engine::StoredSettings::Open(folder / "settings.db");
        engine::StoredSettings::SetCurrent(settings.get());
        world.MakeCurrent();
        std::string error;
        mixer = engine::AudioMixer::FromJson(
            nlohmann::json::parse(R"({"groups": [{"name": "Music", "parameter": "MusicVolume"},
                                                 {"name": "SFX", "parameter": "SFXVolume"}]})"),
            error);
    }
    // The current store is only borrowed, so it is cleared before its owner lets it go. The store
    // is released here, ahead of the temporary folder that holds its file.
    ~AudioSettingsTest() override {
        engine::StoredSettings::SetCurrent(nullptr);
        settings.reset();
    }

    // The two defaults differ, so a mix-up of music and effects shows. Values that a test wants
    // restored must be in the store before the frame that follows this call.
    AudioManager& Manager() {
        auto& manager = world.CreateObject("Audio").AddComponent<AudioManager>();
        manager.audioMixer = mixer;
        manager.musicDefaultValue = -10;
        manager.sfxDefaultValue = -5;
        return manager;
    }
    // 999 lies far outside the -80 to 0 dB range, so a read that leaves the value untouched fails
    // the comparison.
    float Level(const char* parameter) const {
        float value = 999;
        mixer->GetFloat(parameter, value);
        return value;
    }
    // A settings panel, not yet open, with a music slider from silent (0) to full (1) wired to it.
    AudioController& Panel(engine::Slider*& slider) {
        auto& panel = world.CreateObject("Panel");
        // Kept inactive until the slider is wired; a test opens the panel with SetActive(true),
        // and that is when the slider takes up the current level.
        panel.SetActive(false);
        slider = &world.CreateObject("Music Slider").AddComponent<engine::Slider>();
        // Written directly and before the listener is added, so this starting position is not
        // reported as a change by the player.
        slider->value = 1;
        auto& controller = panel.AddComponent<AudioController>();
        controller.musicSlider = slider;
        // The listener holds a reference to the controller, so the slider must not be moved once
        // the controller is gone.
        slider->onValueChanged.AddListener([&controller](float value) { controller.OnMusicChanged(value); });
        return controller;
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }

    // Declared before folder, which takes its path from it, and destroyed after the other members.
    engine::TemporaryFolder scratch_{"chainshot-audio-settings"};
    std::filesystem::path folder = scratch_.path();
    std::unique_ptr<engine::StoredSettings> settings;
    engine::World world;
    std::shared_ptr<engine::AudioMixer> mixer;
};

TEST_F(AudioSettingsTest, WithoutStoredLevelsTheDefaultsAreAppliedButNotStored) {
    AudioManager& manager = Manager();
    Frames(1);
    EXPECT_FLOAT_EQ(manager.musicValue, -10);
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -10);
    EXPECT_FLOAT_EQ(Level("SFXVolume"), -5);
    EXPECT_FALSE(settings->HasKey(manager.musicPrefsKey));
    EXPECT_FALSE(settings->HasKey(manager.sfxPrefsKey));
}

TEST_F(AudioSettingsTest, StoredLevelsComeBackAndChangesAreSavedAtOnce) {
    // The key is spelled out here instead of read from the manager, so renaming it, which would
    // lose players' stored levels, fails the test.
    settings->SetFloat("MUSIC_VOLUME", -30);
    AudioManager& manager = Manager();
    Frames(1);
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -30);
    manager.UpdateSFXVol(-20);
    EXPECT_FLOAT_EQ(Level("SFXVolume"), -20);
    EXPECT_FLOAT_EQ(settings->GetFloat("SFX_VOLUME"), -20);
    EXPECT_FALSE(settings->dirty()) << "a level change is written to the file at once";
}

TEST_F(AudioSettingsTest, TheSliderFollowsLoudness) {
    struct Case {
        float position;  // where the player drags the slider
        float dB;        // what the mixer gets and the stored settings keep
    };
    // The expected levels are 40 × log10(position): 0.5 gives 40 × -0.30103 = -12.0412 dB. Zero
    // has no logarithm and stands for the floor of -80.
    const Case cases[] = {
        {0.0f, -80.0f},      // the bottom: silent
        {0.25f, -24.0824f},  // a quarter: clearly audible
        {0.5f, -12.0412f},   // half way
        {1.0f, 0.0f},        // the top: full
    };
    AudioManager& manager = Manager();
    Frames(1);
    engine::Slider* slider = nullptr;
    AudioController& controller = Panel(slider);
    controller.gameObject().SetActive(true);
    int changes = 0;
    // A second listener beside the panel's own, to count the changes the slider reports.
    slider->onValueChanged.AddListener([&changes](float) { ++changes; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        slider->SetValue(c.position);
        EXPECT_NEAR(Level("MusicVolume"), c.dB, 1e-3f);
        EXPECT_NEAR(manager.musicValue, c.dB, 1e-3f);
        EXPECT_NEAR(settings->GetFloat("MUSIC_VOLUME", 999), c.dB, 1e-3f);
        // The drag itself was counted, so the count starts again here; closing and reopening must
        // then move the slider without reporting a change.
        changes = 0;
        controller.gameObject().SetActive(false);
        controller.gameObject().SetActive(true);
        EXPECT_EQ(slider->value, c.position) << "reopened, the slider stays where it was left";
        EXPECT_EQ(changes, 0) << "and nothing is stored again";
    }
    slider->SetValue(0.25f);
    const engine::AudioMixerGroup* music = mixer->FindGroup("Music");
    ASSERT_NE(music, nullptr);
    // -24.0824 dB is a gain of 10^(-24.0824 / 20) = 0.0625, the square of the position 0.25.
    EXPECT_NEAR(music->EffectiveGain(), 0.0625f, 1e-5f) << "a quarter of the way is a sixteenth of the gain";
}

TEST_F(AudioSettingsTest, LevelsStoredInDecibelsKeepTheirLoudnessThroughThePanel) {
    // Levels as the game has always stored them, from the old sliders that ran -80..0 dB.
    for (const float stored : {-80.0f, -60.0f, -40.0f, -23.7f, -6.0f, -0.3f, 0.0f}) {
        SCOPED_TRACE(stored);
        settings->DeleteAll();
        settings->SetFloat("MUSIC_VOLUME", stored);
        AudioManager& manager = Manager();
        Frames(1);
        EXPECT_EQ(Level("MusicVolume"), stored) << "restored unchanged";

        engine::Slider* slider = nullptr;
        AudioController& controller = Panel(slider);
        controller.gameObject().SetActive(true);
        EXPECT_FLOAT_EQ(slider->value, DbToSliderPosition(stored)) << "the panel shows it on the curve";
        // Only near, as the way through the curve and back rounds; the exact comparisons below
        // hold because the level itself is kept and not worked out again from the slider.
        EXPECT_NEAR(SliderPositionToDb(slider->value), stored, 1e-4f);
        EXPECT_EQ(Level("MusicVolume"), stored) << "opening the panel does not shift it";
        EXPECT_EQ(settings->GetFloat("MUSIC_VOLUME"), stored);

        // At -80 the music is already off, so the first toggle would switch it on instead of
        // muting it.
        if (stored > -80) {
            controller.ToggleMusic();
            EXPECT_EQ(Level("MusicVolume"), -80.0f);
            controller.ToggleMusic();
            EXPECT_EQ(Level("MusicVolume"), stored) << "a mute and an unmute bring back the very level";
            EXPECT_EQ(manager.musicValue, stored);
            EXPECT_EQ(settings->GetFloat("MUSIC_VOLUME"), stored);
        }
        // Takes away this round's manager, panel and slider, so that the next round restores its
        // own stored level.
        world.UnloadSceneObjects();
        Frames(1);
    }
}

TEST_F(AudioSettingsTest, TogglesSwitchBetweenTheMinimumAndTheDefaultWithTheIcons) {
    AudioManager& manager = Manager();
    Frames(1);
    auto& panel = world.CreateObject("Panel");
    auto& slider = world.CreateObject("Music Slider").AddComponent<engine::Slider>();
    auto& image = world.CreateObject("Music Toggle").AddComponent<engine::Image>();
    auto& controller = panel.AddComponent<AudioController>();
    // No listener is added to this slider, so the toggle has to bring the level to the mixer by
    // itself.
    controller.musicSlider = &slider;
    controller.musicImage = &image;
    controller.musicOn.rect = {0, 0, 1, 1};
    controller.musicOff.rect = {1, 1, 2, 2};
    slider.SetValue(0);

    // Nothing was muted from an audible level before, so there is no earlier level to return to
    // and the default is used: -10 dB, at position 10^(-10 / 40), about 0.56.
    controller.ToggleMusic();
    EXPECT_FLOAT_EQ(slider.value, DbToSliderPosition(manager.musicDefaultValue))
        << "from the minimum to the default";
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -10);
    EXPECT_EQ(image.sprite.rect, controller.musicOn.rect);

    controller.ToggleMusic();
    EXPECT_FLOAT_EQ(slider.value, 0) << "and back to the minimum";
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -80);
    EXPECT_EQ(image.sprite.rect, controller.musicOff.rect);

    // 0.02 is about -68 dB, quiet but above the floor. The slider is then put at 0 without telling
    // the controller, so the icon has to follow the slider's position.
    controller.OnMusicChanged(0.02f);
    slider.SetValue(0);
    controller.UpdateMusicIcon();
    EXPECT_EQ(image.sprite.rect, controller.musicOff.rect) << "exactly at the minimum is off";
}

TEST_F(AudioSettingsTest, ToggleLabelsReadTheStateInEitherLanguage) {
    using Tamber::Localization::LocalizationManager;
    struct Case {
        LocalizationManager::Language language;
        const char* on;
        const char* off;
    };
    for (const Case& c : {Case{LocalizationManager::Language::ENGLISH, "On", "Off"},
                          Case{LocalizationManager::Language::CHINESE, "\u5f00", "\u5173"}}) {
        SCOPED_TRACE(c.on);
        auto& texts = world.CreateObject("Texts");
        // Inactive until the language and both text tables are set, so that it starts up with
        // them.
        texts.SetActive(false);
        auto& manager = texts.AddComponent<LocalizationManager>();
        manager.defaultyLanguage = c.language;
        manager.localizationChineseSimplified =
            engine::Assets::Load<engine::TextAsset>("texts/localization_zh_hans.json");
        manager.localizationOthers = engine::Assets::Load<engine::TextAsset>("texts/localization_en.json");
        texts.SetActive(true);
        AudioManager& levels = Manager();
        Frames(2);
        // The labels take their words from the loaded table, so the panel must not open before it
        // is ready.
        ASSERT_TRUE(manager.isReady());

        auto& panel = world.CreateObject("Panel");
        panel.SetActive(false);
        auto& music = world.CreateObject("Music Slider").AddComponent<engine::Slider>();
        auto& sfx = world.CreateObject("SFX Slider").AddComponent<engine::Slider>();
        // Both sliders start at full, so an "Off" label for the effects can only come from the
        // manager's level, not from where the slider happened to stand.
        for (engine::Slider* slider : {&music, &sfx}) slider->value = 1;
        auto& musicLabel = world.CreateObject("Music Label").AddComponent<engine::Text>();
        auto& sfxLabel = world.CreateObject("SFX Label").AddComponent<engine::Text>();
        auto& controller = panel.AddComponent<AudioController>();
        controller.musicSlider = &music;
        controller.sfxSlider = &sfx;
        controller.musicLabel = &musicLabel;
        controller.sfxLabel = &sfxLabel;
        levels.UpdateSFXVol(-80);  // effects switched off before the panel opens
        panel.SetActive(true);
        EXPECT_EQ(musicLabel.text, c.on) << "opening shows the state";
        EXPECT_EQ(sfxLabel.text, c.off);

        controller.ToggleMusic();
        controller.ToggleSFX();
        EXPECT_EQ(musicLabel.text, c.off);
        EXPECT_EQ(sfxLabel.text, c.on);
        // These sliders are not wired either: one call moves the slider and the next tells the
        // controller, as a drag would.
        music.SetValue(0.5f);
        controller.OnMusicChanged(0.5f);
        EXPECT_EQ(musicLabel.text, c.on) << "a slider moved off the minimum is on";
        world.UnloadSceneObjects();
        Frames(1);
    }
}

TEST_F(AudioSettingsTest, TheFadeStepsOnRealTimeAndTheMuteLeavesTheLevel) {
    AudioManager& manager = Manager();
    Frames(1);
    manager.UpdateMusicVol(0);
    engine::Time::SetTimeScale(0);  // the fade runs on real time
    // The way from 0 to -80 dB is taken in ten steps of 8 dB with a wait of 0.1 s between them.
    manager.MuteMusic(true);
    EXPECT_FLOAT_EQ(Level("MusicVolume"), 0) << "the first value is set at once";
    Frames(6, 0.02f);  // 0.12 s: one wait of 0.1 s is over
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -8);
    // Another 1.2 s, more than the roughly one second that the whole fade takes.
    Frames(60, 0.02f);
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -80);
    EXPECT_FLOAT_EQ(manager.musicValue, 0) << "muting does not change the level";

    // The fade back starts from the floor, so the level is still -80 straight after the call.
    manager.MuteMusic(false);
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -80);
    Frames(60, 0.02f);
    EXPECT_FLOAT_EQ(Level("MusicVolume"), 0) << "unmuting brings the level back";
}

// From -80 to -80 there is no distance to cover, so the fade must not wait for progress that never
// comes. Half a second of frames follows to show that the level stays put.
TEST_F(AudioSettingsTest, MutingAtTheFloorSetsItOnceAndEnds) {
    AudioManager& manager = Manager();
    Frames(1);
    manager.UpdateMusicVol(-80);
    manager.MuteMusic(true);
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -80);
    EXPECT_TRUE(manager.isActiveAndEnabled());
    Frames(30);
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -80);
}

TEST_F(AudioSettingsTest, UnmutingBringsBackThePlayersLevelAlsoAfterARelaunch) {
    struct Case {
        const char* name;
        float set;       // where the player left the slider before muting
        bool relaunch;   // the app restarts while muted
        float expected;  // the level the unmute toggle brings back
    };
    // 0.37 is about -17.3 dB and 0.21 about -27.1 dB, both well away from the default of -10, so a
    // fall back to the default cannot pass for the player's level.
    const Case cases[] = {
        {"the level set", 0.37f, false, SliderPositionToDb(0.37f)},
        {"the level set, after a relaunch", 0.21f, true, SliderPositionToDb(0.21f)},
        {"dragged to silence first: the default", 0, false, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->DeleteAll();
        AudioManager* manager = &Manager();
        Frames(1);
        engine::Slider* slider = nullptr;
        AudioController& controller = Panel(slider);
        controller.gameObject().SetActive(true);
        slider->SetValue(c.set);
        // A slider dragged to 0 is already silent; toggling here would switch the music on again.
        if (c.set > 0) controller.ToggleMusic();
        EXPECT_FLOAT_EQ(Level("MusicVolume"), -80);
        if (c.relaunch) {
            // Stands in for a restart: the old manager and panel go, the store stays. The new
            // manager comes up silent, and the level from before the mute has to have outlived the
            // old objects.
            world.UnloadSceneObjects();
            manager = &Manager();
            Frames(1);
            // This also points slider at the new panel's slider, which the checks below read.
            AudioController& again = Panel(slider);
            again.gameObject().SetActive(true);
            again.ToggleMusic();
        } else {
            controller.ToggleMusic();
        }
        EXPECT_FLOAT_EQ(slider->value, DbToSliderPosition(c.expected));
        EXPECT_EQ(Level("MusicVolume"), c.expected);
        EXPECT_EQ(settings->GetFloat(manager->musicPrefsKey), c.expected);
        world.UnloadSceneObjects();
    }
}

TEST_F(AudioSettingsTest, TheUnmuteFadeEndsExactlyAtTheLevel) {
    AudioManager& manager = Manager();
    Frames(1);
    // A level whose tenth steps do not add up exactly in floats.
    manager.UpdateMusicVol(-23.7f);
    manager.MuteMusic(true);
    // 1.4 s, enough for ten steps of 5.63 dB, the tenth part of the way from -23.7 to -80.
    Frames(70, 0.02f);
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -80);
    manager.MuteMusic(false);
    Frames(70, 0.02f);
    // Compared exactly: the last step has to set the level itself, not the sum of the steps, which
    // may be off by a rounding error.
    EXPECT_EQ(Level("MusicVolume"), -23.7f);
}

TEST_F(AudioSettingsTest, ALevelThatIsNotANumberIsNeverAppliedOrStored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A clamp would not do: it would turn -infinity into -80 and infinity into 0, while the
    // default of -10 is expected for all three.
    for (const float bad : {nan, inf, -inf}) {
        SCOPED_TRACE(bad);
        settings->DeleteAll();
        settings->SetFloat("MUSIC_VOLUME", bad);  // a damaged store
        settings->SetFloat("SFX_VOLUME", -20);
        AudioManager& manager = Manager();
        Frames(1);
        EXPECT_FLOAT_EQ(manager.musicValue, -10) << "a damaged level reads as the default";
        EXPECT_FLOAT_EQ(Level("MusicVolume"), -10);

        // Opening the settings panel writes back only numbers.
        engine::Slider* slider = nullptr;
        AudioController& controller = Panel(slider);
        controller.gameObject().SetActive(true);
        // A key that is not stored reads as 0 here and passes too; what must not be found is a
        // level that is not finite.
        EXPECT_TRUE(std::isfinite(settings->GetFloat("MUSIC_VOLUME", 0)));

        // Bad updates are dropped whole, so the earlier levels stay. The effects stand at -20 and
        // not at their default of -5, which tells a dropped update from a reset to the default.
        manager.UpdateMusicVol(bad);
        manager.UpdateSFXVol(bad);
        EXPECT_FLOAT_EQ(manager.musicValue, -10);
        EXPECT_FLOAT_EQ(Level("MusicVolume"), -10);
        EXPECT_FLOAT_EQ(Level("SFXVolume"), -20);
        EXPECT_TRUE(std::isfinite(settings->GetFloat("MUSIC_VOLUME", 0)));
        EXPECT_FLOAT_EQ(settings->GetFloat("SFX_VOLUME"), -20);
        world.UnloadSceneObjects();
    }
}

}  // namespace
