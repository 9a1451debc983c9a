// The loudness curve of the volume sliders: a slider position from 0 (silent) to 1 (full) and the mixer
// level in decibels it stands for. The gain is the position squared (dB = 40·log10(position)), so a
// quarter of the way is -24 dB and half way -12 dB: equal steps of the slider sound like about equal steps
// of loudness, and the levels stored in decibels keep their meaning.
#pragma once

namespace Tamber::Audio {

// The level of a slider position, clamped to 0..1: 40·log10(position), and the mixer's silent floor
// (-80 dB) at the bottom, where the curve would go below it. NaN stays NaN.
float SliderPositionToDb(float position);
// The position that stands for a level: 10^(dB/40); 0 at or below the silent floor, 1 at or above 0 dB.
// NaN stays NaN.
float DbToSliderPosition(float dB);

}  // namespace Tamber::Audio
