/*
 * Converts between slider positions and mixer decibels; between the silent floor and 0 dB the two
 * functions undo each other.
 */
#include "kit/audio/VolumeCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixerGroup.h"

namespace Tamber::Audio {
namespace {
// Decibels per decade of position: a gain of position².
constexpr float kDbPerDecade = 40.0f;
constexpr float kSilent = engine::AudioMixerGroup::kSilentDb;
}  // namespace

float SliderPositionToDb(float position) {
    if (std::isnan(position)) return position;
    const float clamped = std::clamp(position, 0.0f, 1.0f);
    if (clamped <= 0) return kSilent;
    // Position 0.01 gives 40·(-2) = -80 dB, so anything lower is raised to the floor.
    return std::max(kSilent, kDbPerDecade * std::log10(clamped));
}

float DbToSliderPosition(float dB) {
    if (std::isnan(dB)) return dB;
    if (dB <= kSilent) return 0;
    if (dB >= 0) return 1;
    return std::pow(10.0f, dB / kDbPerDecade);
}

}  // namespace Tamber::Audio
