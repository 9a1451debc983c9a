// The music and effects levels: restored from the stored settings or the defaults, stored at once when
// changed, the toggles with their icons and labels on the settings panel, the music fade on real time, and
// what comes back after a mute; no path applies or stores a level that is not a number.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/audio/AudioMixer.h"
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
#include "kit/localization/LocalizationManager.h"

namespace {

using Tamber::Audio::AudioController;
using Tamber::Audio::AudioManager;

// Puts the stored settings, the mixer and the scene side together, so a level can be followed from
// a slider or a toggle through AudioController and AudioManager to the mixer parameter and the
// settings file. The store is a real file in a temporary folder, new for each test.
class AudioSettingsTest : public ::testing::Test {
protected:
    AudioSettingsTest() {
        settings = engine::StoredSettings::Open(folder / "settings.db");
        // The current store is a plain pointer to what settings owns. It has to be set before a
        // manager starts, because that is when the levels are read.
        engine::StoredSettings::SetCurrent(settings.get());
        world.MakeCurrent();
        std::string error;
        mixer = engine::AudioMixer::FromJson(
            nlohmann::json::parse(R"({"groups": [{"name": "Music", "parameter": "MusicVolume"},
                                                 {"name": "SFX", "parameter": "SFXVolume"}]})"),
            error);
    }
    ~AudioSettingsTest() override {
        // Cleared before the store is closed, so no one can reach a dead object through it.
        engine::StoredSettings::SetCurrent(nullptr);
        settings.reset();
    }

    // The fields are filled in after the component is added and before the first frame, when it
    // reads its levels. The two defaults differ, so music and effects cannot be mixed up
    // unnoticed.
    AudioManager& Manager() {
        auto& manager = world.CreateObject("Audio").AddComponent<AudioManager>();
        manager.audioMixer = mixer;
        manager.musicDefaultValue = -10;
        manager.sfxDefaultValue = -5;
        return manager;
    }
    float Level(const char* parameter) const {
        // Far from any level in use, so if GetFloat writes nothing the comparison fails instead of
        // passing by chance.
        float value = 999;
        mixer->GetFloat(parameter, value);
        return value;
    }
    // A settings panel with a music slider from -80 to 0 dB.
    AudioController& Panel(engine::Slider*& slider) {
        auto& panel = world.CreateObject("Panel");
        // Kept inactive so the controller does not open before its slider is set. The test opens
        // it with SetActive(true), which is when it shows the current levels.
        panel.SetActive(false);
        slider = &world.CreateObject("Music Slider").AddComponent<engine::Slider>();
        slider->minValue = -80;
        slider->maxValue = 0;
        auto& controller = panel.AddComponent<AudioController>();
        controller.musicSlider = slider;
        return controller;
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }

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
    // A default that was merely applied leaves the store without a key; only a change writes one.
    EXPECT_FALSE(settings->HasKey(manager.musicPrefsKey));
    EXPECT_FALSE(settings->HasKey(manager.sfxPrefsKey));
}

TEST_F(AudioSettingsTest, StoredLevelsComeBackAndChangesAreSavedAtOnce) {
    // The keys are spelled out here and not taken from the manager, so renaming them, which would
    // lose every player's saved levels, makes this test fail.
    settings->SetFloat("MUSIC_VOLUME", -30);
    AudioManager& manager = Manager();
    Frames(1);
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -30);
    manager.UpdateSFXVol(-20);
    EXPECT_FLOAT_EQ(Level("SFXVolume"), -20);
    EXPECT_FLOAT_EQ(settings->GetFloat("SFX_VOLUME"), -20);
    // Not dirty means nothing is waiting to be written, so the new level would outlast a crash
    // right after the change.
    EXPECT_FALSE(settings->dirty()) << "a level change is written to the file at once";
}

TEST_F(AudioSettingsTest, TogglesSwitchBetweenTheMinimumAndTheDefaultWithTheIcons) {
    AudioManager& manager = Manager();
    Frames(1);
    auto& panel = world.CreateObject("Panel");
    auto& slider = world.CreateObject("Music Slider").AddComponent<engine::Slider>();
    slider.minValue = -80;
    slider.maxValue = 0;
    auto& image = world.CreateObject("Music Toggle").AddComponent<engine::Image>();
    auto& controller = panel.AddComponent<AudioController>();
    controller.musicSlider = &slider;
    controller.musicImage = &image;
    // Two different rectangles, so the icon shown can be told from the sprite's rect alone.
    controller.musicOn.rect = {0, 0, 1, 1};
    controller.musicOff.rect = {1, 1, 2, 2};
    // The toggle decides by the slider's value: at the minimum it switches on, above it off.
    // Starting at -80 makes the first toggle go up to the default.
    slider.SetValue(-80);

    controller.ToggleMusic();
    EXPECT_FLOAT_EQ(slider.value, manager.musicDefaultValue) << "from the minimum to the default";
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -10);
    EXPECT_EQ(image.sprite.rect, controller.musicOn.rect);

    controller.ToggleMusic();
    EXPECT_FLOAT_EQ(slider.value, -80) << "and back to the minimum";
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -80);
    EXPECT_EQ(image.sprite.rect, controller.musicOff.rect);

    // Just above the minimum first, then exactly on it, so the off icon has to come from the new
    // slider value.
    controller.OnMusicChanged(-79.9f);
    slider.SetValue(-80);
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
        // Inactive until the language and both text files are set, because the manager reads them
        // when it comes alive.
        texts.SetActive(false);
        auto& manager = texts.AddComponent<LocalizationManager>();
        manager.defaultyLanguage = c.language;
        manager.localizationChineseSimplified =
            engine::Assets::Load<engine::TextAsset>("texts/localization_zh_hans.json");
        manager.localizationOthers = engine::Assets::Load<engine::TextAsset>("texts/localization_en.json");
        texts.SetActive(true);
        // Made anew for each language, as the objects of the previous round were unloaded at its
        // end.
        AudioManager& levels = Manager();
        Frames(2);
        ASSERT_TRUE(manager.isReady());

        auto& panel = world.CreateObject("Panel");
        panel.SetActive(false);
        auto& music = world.CreateObject("Music Slider").AddComponent<engine::Slider>();
        auto& sfx = world.CreateObject("SFX Slider").AddComponent<engine::Slider>();
        for (engine::Slider* slider : {&music, &sfx}) {
            slider->minValue = -80;
            slider->maxValue = 0;
        }
        auto& musicLabel = world.CreateObject("Music Label").AddComponent<engine::Text>();
        auto& sfxLabel = world.CreateObject("SFX Label").AddComponent<engine::Text>();
        auto& controller = panel.AddComponent<AudioController>();
        controller.musicSlider = &music;
        controller.sfxSlider = &sfx;
        controller.musicLabel = &musicLabel;
        controller.sfxLabel = &sfxLabel;
        // Music stays at its default of -10 and effects are at the minimum, so the two labels must
        // differ as soon as the panel opens.
        levels.UpdateSFXVol(-80);  // effects switched off before the panel opens
        panel.SetActive(true);
        EXPECT_EQ(musicLabel.text, c.on) << "opening shows the state";
        EXPECT_EQ(sfxLabel.text, c.off);

        // Music goes from -10 down to -80 and effects from -80 up to their default, so both labels
        // change over.
        controller.ToggleMusic();
        controller.ToggleSFX();
        EXPECT_EQ(musicLabel.text, c.off);
        EXPECT_EQ(sfxLabel.text, c.on);
        // Nothing is connected to the slider's change event here, so the handler is called by hand
        // after the value is set.
        music.SetValue(-40);
        controller.OnMusicChanged(-40);
        EXPECT_EQ(musicLabel.text, c.on) << "a slider moved off the minimum is on";
        // Clears away both managers and the panel, so the next language does not meet the
        // instances of this one.
        world.UnloadSceneObjects();
        Frames(1);
    }
}

TEST_F(AudioSettingsTest, TheFadeStepsOnRealTimeAndTheMuteLeavesTheLevel) {
    AudioManager& manager = Manager();
    Frames(1);
    // From 0 the way down to -80 is easy to follow: ten steps of -8, one every 0.1 s.
    manager.UpdateMusicVol(0);
    // World time stands still from here on. A fade that waited on scaled time would never take its
    // second step.
    engine::Time::SetTimeScale(0);  // the fade runs on real time
    manager.MuteMusic(true);
    EXPECT_FLOAT_EQ(Level("MusicVolume"), 0) << "the first value is set at once";
    Frames(6, 0.02f);  // 0.12 s: one wait of 0.1 s is over
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -8);
    // 1.2 s more, longer than the whole fade of about one second, so it has surely ended.
    Frames(60, 0.02f);
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -80);
    EXPECT_FLOAT_EQ(manager.musicValue, 0) << "muting does not change the level";

    manager.MuteMusic(false);
    // Unmuting fades the other way and also sets its first value at once, which is the floor it
    // starts from.
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -80);
    Frames(60, 0.02f);
    EXPECT_FLOAT_EQ(Level("MusicVolume"), 0) << "unmuting brings the level back";
}

TEST_F(AudioSettingsTest, MutingAtTheFloorSetsItOnceAndEnds) {
    AudioManager& manager = Manager();
    Frames(1);
    // Start and end of the fade are now the same, so each step would be 0. It has to stop by
    // itself and not wait for a change that never comes.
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
        float expected;  // where the unmute toggle puts it
    };
    // The last case is no mute: the player dragged the slider down, so there is no earlier level
    // to return to and the toggle falls back on the default of -10.
    const Case cases[] = {
        {"the level set", -23.7f, false, -23.7f},
        {"the level set, after a relaunch", -41.0f, true, -41.0f},
        {"dragged to silence first: the default", -80, false, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store outlives the rounds of this loop, so a level left by the previous case has to
        // go before the manager reads it.
        settings->DeleteAll();
        AudioManager* manager = &Manager();
        Frames(1);
        engine::Slider* slider = nullptr;
        AudioController& controller = Panel(slider);
        controller.gameObject().SetActive(true);
        controller.OnMusicChanged(c.set);
        // The handler has already applied and stored the level. The handle is moved without an
        // event so that the change is not reported twice.
        slider->SetValueWithoutNotify(c.set);
        // At -80 a toggle would switch the music on, so that case is already silent and skips it.
        if (c.set > -80) controller.ToggleMusic();
        EXPECT_FLOAT_EQ(Level("MusicVolume"), -80);
        if (c.relaunch) {
            // All objects go but the settings stay, as in a restart. The level to return to can
            // then only come from the store, not from a field of the old manager.
            world.UnloadSceneObjects();
            manager = &Manager();
            Frames(1);
            // Panel points slider at the new panel's slider, so the checks below do not read the
            // unloaded one.
            AudioController& again = Panel(slider);
            again.gameObject().SetActive(true);
            again.ToggleMusic();
        } else {
            controller.ToggleMusic();
        }
        EXPECT_FLOAT_EQ(slider->value, c.expected);
        EXPECT_FLOAT_EQ(Level("MusicVolume"), c.expected);
        // The unmuted level is stored too; otherwise the next launch would begin in silence.
        EXPECT_FLOAT_EQ(settings->GetFloat(manager->musicPrefsKey), c.expected);
        world.UnloadSceneObjects();
    }
}

TEST_F(AudioSettingsTest, TheUnmuteFadeEndsExactlyAtTheLevel) {
    AudioManager& manager = Manager();
    Frames(1);
    // A level whose tenth steps do not add up exactly in floats.
    manager.UpdateMusicVol(-23.7f);
    // The way down is 56.3, so each step is 5.63, which a float cannot hold exactly.
    manager.MuteMusic(true);
    Frames(70, 0.02f);
    EXPECT_FLOAT_EQ(Level("MusicVolume"), -80);
    manager.MuteMusic(false);
    // 1.4 s, well past the ten steps of 0.1 s.
    Frames(70, 0.02f);
    // Compared with plain equality on purpose: the last value must be the level itself, not the
    // sum of ten rounded steps.
    EXPECT_EQ(Level("MusicVolume"), -23.7f);
}

TEST_F(AudioSettingsTest, ALevelThatIsNotANumberIsNeverAppliedOrStored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN and the two infinities need separate cases: every ordered comparison with NaN is false,
    // so a plain limit check lets it through, while an infinity could be clamped into a level that
    // looks valid.
    for (const float bad : {nan, inf, -inf}) {
        SCOPED_TRACE(bad);
        settings->DeleteAll();
        settings->SetFloat("MUSIC_VOLUME", bad);  // a damaged store
        // A sound effects level beside the damaged music level, to show that only the bad one is
        // replaced.
        settings->SetFloat("SFX_VOLUME", -20);
        AudioManager& manager = Manager();
        Frames(1);
        EXPECT_FLOAT_EQ(manager.musicValue, -10) << "a damaged level reads as the default";
        EXPECT_FLOAT_EQ(Level("MusicVolume"), -10);

        // Opening the settings panel writes back only numbers.
        engine::Slider* slider = nullptr;
        AudioController& controller = Panel(slider);
        // Connected as on the real panel, so moving the slider on opening goes through the handler
        // and could write to the store.
        controller.musicSlider->onValueChanged.AddListener(
            [&controller](float value) { controller.OnMusicChanged(value); });
        controller.gameObject().SetActive(true);
        EXPECT_TRUE(std::isfinite(settings->GetFloat("MUSIC_VOLUME", 0)));

        // A bad value handed over directly, not read from the store, must change neither the
        // field, nor the mixer, nor the stored level.
        manager.UpdateMusicVol(bad);
        manager.UpdateSFXVol(bad);
        EXPECT_FLOAT_EQ(manager.musicValue, -10);
        EXPECT_FLOAT_EQ(Level("MusicVolume"), -10);
        // Still the stored -20 and not the default of -5: a refused value leaves the current level
        // and does not reset it.
        EXPECT_FLOAT_EQ(Level("SFXVolume"), -20);
        EXPECT_TRUE(std::isfinite(settings->GetFloat("MUSIC_VOLUME", 0)));
        EXPECT_FLOAT_EQ(settings->GetFloat("SFX_VOLUME"), -20);
        // Removes this round's manager and panel, so that the next damaged value is read by a new
        // manager.
        world.UnloadSceneObjects();
    }
}

}  // namespace
