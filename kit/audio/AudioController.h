// The settings panel: binds the music and effects sliders, toggle buttons and their icons or labels to the
// levels.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace Tamber::Audio {

class AudioController : public engine::Component {
public:
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> sfxSlider;
    engine::Ref<engine::Image> musicImage;
    engine::Ref<engine::Image> sfxImage;
    engine::Sprite musicOn;
    engine::Sprite musicOff;
    engine::Sprite sfxOn;
    engine::Sprite sfxOff;
    // Optional labels on the toggle buttons: they read "On" or "Off" (from the text table) as the level is.
    engine::Ref<engine::Text> musicLabel;
    engine::Ref<engine::Text> sfxLabel;

    void OnEnable() override;

    void ToggleMusic();
    void ToggleSFX();
    // A slider's new value, in decibels.
    void OnMusicChanged(float value);
    void OnSFXChanged(float value);
    void UpdateMusicIcon();
    void UpdateSFXIcon();
};

}  // namespace Tamber::Audio
