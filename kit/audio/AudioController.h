// The settings panel: binds the music and effects sliders, toggle buttons and their icons or labels to the
// levels. The sliders run from 0 (silent) to 1 (full) along the loudness curve of VolumeCurve.h; the levels
// they stand for are mixer decibels.
#pragma once

#include <limits>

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
    // A slider's new value: a position from 0 (silent) to 1 (full).
    void OnMusicChanged(float value);
    void OnSFXChanged(float value);
    void UpdateMusicIcon();
    void UpdateSFXIcon();

private:
    // The level each slider was last put at (opening the panel, unmuting), so that the position it shows
    // hands back that very level rather than one rounded through the curve; NaN: none.
    float musicShown_ = std::numeric_limits<float>::quiet_NaN();
    float sfxShown_ = std::numeric_limits<float>::quiet_NaN();
};

}  // namespace Tamber::Audio
