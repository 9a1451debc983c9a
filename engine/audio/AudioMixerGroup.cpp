/*
 * Turns decibel levels into linear gains and combines them along the parent chain. A group stores
 * only its own level. The combined gain is worked out afresh on every call, so a change to a
 * parent's level reaches the groups below it with nothing to notify.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <cmath>
#include <utility>

namespace engine {

float AudioMixerGroup::DbToGain(float dB) {
    if (!(dB > kSilentDb)) return 0.0f;  // also catches NaN
    // -20 dB gives 0.1 and +6 dB about 2, so the result can exceed 1.
    return std::pow(10.0f, dB / 20.0f);
}

AudioMixerGroup::AudioMixerGroup(std::string name, std::string volumeParameter, const AudioMixerGroup* parent)
    : name_(std::move(name)), volumeParameter_(std::move(volumeParameter)), parent_(parent) {}

bool AudioMixerGroup::SetFloat(std::string_view parameter, float dB) {
    if (parameter != volumeParameter_) return false;
    SetVolumeDb(dB);
    return true;
}

bool AudioMixerGroup::GetFloat(std::string_view parameter, float& out) const {
    if (parameter != volumeParameter_) return false;
    out = volumeDb_;
    return true;
}

void AudioMixerGroup::SetVolumeDb(float dB) {
    volumeDb_ = std::isnan(dB) ? kSilentDb : dB;
}

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.0f;
    // A -20 dB group under a -20 dB master gives 0.1 * 0.1 = 0.01; one silent ancestor makes it 0.
    for (const AudioMixerGroup* g = this; g; g = g->parent_) gain *= g->Gain();
    return gain;
}

bool AudioMixerGroup::IsUnder(const AudioMixerGroup& ancestor) const {
    for (const AudioMixerGroup* g = this; g; g = g->parent_)
        if (g == &ancestor) return true;
    return false;
}

}  // namespace engine
