#include "kit/audio/AudioController.h"

#include <cmath>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/reflect/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kit/audio/AudioManager.h"
#include "kit/audio/VolumeCurve.h"
#include "kit/localization/LocalizationManager.h"

namespace Tamber::Audio {
namespace {
// Off when the slider is at or below its minimum.
void ShowIcon(engine::Image* image, const engine::Slider* slider, const engine::Sprite& on,
              const engine::Sprite& off) {
    if (!image || !slider) return;
    // With a minimum of -80, a value of -80 shows `off` and -79 shows `on`.
    image->sprite = slider->value <= slider->minValue ? off : on;
}

// "On" or "Off" in the player's language; English until the text table is there.
void ShowState(engine::Text* label, const engine::Slider* slider) {
    if (!label || !slider) return;
    const bool on = slider->value > slider->minValue;
    using Localization::LocalizationManager;
    const LocalizationManager* texts = LocalizationManager::instance();
    label->text =
        texts && texts->isReady() ? texts->GetLocalizedValue(on ? "on" : "off") : (on ? "On" : "Off");
}

// Puts the slider at the position of `level` and remembers the level it stands for. A slider already at a
// position of that level stays put, so reopening the panel stores nothing again; silence shows at the bottom.
void Show(engine::Slider& slider, float& shown, float level) {
    shown = level;
    const bool there =
        level > engine::AudioMixerGroup::kSilentDb && SliderPositionToDb(slider.value) == level;
    slider.SetValue(there ? slider.value : DbToSliderPosition(level));
}

// The level of a slider position: `shown` when the slider was put there from it, else the curve's level.
float LevelAt(float position, float shown) {
    if (std::isfinite(shown) && DbToSliderPosition(shown) == position) return shown;
    return SliderPositionToDb(position);
}
}  // namespace

// Registers "Tamber.Audio.AudioController" (name, fields, methods); called by RegisterKitTypes().
void RegisterAudioController() {
    engine::Register<AudioController>("Tamber.Audio.AudioController")
        .Field("musicSlider", &AudioController::musicSlider)
        .Field("sfxSlider", &AudioController::sfxSlider)
        .Field("musicImage", &AudioController::musicImage)
        .Field("sfxImage", &AudioController::sfxImage)
        .Field("musicOn", &AudioController::musicOn)
        .Field("musicOff", &AudioController::musicOff)
        .Field("sfxOn", &AudioController::sfxOn)
        .Field("sfxOff", &AudioController::sfxOff)
        .Field("musicLabel", &AudioController::musicLabel)
        .Field("sfxLabel", &AudioController::sfxLabel)
        .Method("ToggleMusic", &AudioController::ToggleMusic)
        .Method("ToggleSFX", &AudioController::ToggleSFX)
        .Method("OnMusicChanged", &AudioController::OnMusicChanged)
        .Method("OnSFXChanged", &AudioController::OnSFXChanged)
        .Method("UpdateMusicIcon", &AudioController::UpdateMusicIcon)
        .Method("UpdateSFXIcon", &AudioController::UpdateSFXIcon);
}

void AudioController::OnEnable() {
    if (AudioManager* manager = AudioManager::instance()) {
        // The manager never holds a non-finite level, and the guard keeps one from reaching the sliders.
        if (engine::Slider* slider = musicSlider.get(); slider && std::isfinite(manager->musicValue))
            Show(*slider, musicShown_, manager->musicValue);
        if (engine::Slider* slider = sfxSlider.get(); slider && std::isfinite(manager->sfxValue))
            Show(*slider, sfxShown_, manager->sfxValue);
    }
    // A slider already at its level sends no change: show the state here as well.
    UpdateMusicIcon();
    UpdateSFXIcon();
}

void AudioController::ToggleMusic() {
    engine::Slider* slider = musicSlider.get();
    if (!slider) return;
    AudioManager* manager = AudioManager::instance();
    if (slider->value > slider->minValue) {
        // Unmuting brings back the level the player had set.
        if (manager) manager->RememberMusicLevel(LevelAt(slider->value, musicShown_));
        slider->SetValue(slider->minValue);
    } else if (manager) {
        Show(*slider, musicShown_, manager->MusicLevelToRestore());
    }
    OnMusicChanged(slider->value);
}

void AudioController::ToggleSFX() {
    engine::Slider* slider = sfxSlider.get();
    if (!slider) return;
    AudioManager* manager = AudioManager::instance();
    if (slider->value > slider->minValue) {
        if (manager) manager->RememberSFXLevel(LevelAt(slider->value, sfxShown_));
        slider->SetValue(slider->minValue);
    } else if (manager) {
        Show(*slider, sfxShown_, manager->SFXLevelToRestore());
    }
    OnSFXChanged(slider->value);
}

void AudioController::OnMusicChanged(float value) {
    if (AudioManager* manager = AudioManager::instance())
        manager->UpdateMusicVol(LevelAt(value, musicShown_));
    UpdateMusicIcon();
}

void AudioController::OnSFXChanged(float value) {
    if (AudioManager* manager = AudioManager::instance()) manager->UpdateSFXVol(LevelAt(value, sfxShown_));
    UpdateSFXIcon();
}

void AudioController::UpdateMusicIcon() {
    ShowIcon(musicImage.get(), musicSlider.get(), musicOn, musicOff);
    ShowState(musicLabel.get(), musicSlider.get());
}
void AudioController::UpdateSFXIcon() {
    ShowIcon(sfxImage.get(), sfxSlider.get(), sfxOn, sfxOff);
    ShowState(sfxLabel.get(), sfxSlider.get());
}

}  // namespace Tamber::Audio
