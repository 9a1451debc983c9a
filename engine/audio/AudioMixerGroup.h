// One bus of the audio mixer: a name, a parent bus and an exposed volume parameter in decibels.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class AudioMixerGroup {
public:
    // At or below this level a group is silent.
    static constexpr float kSilentDb = -80.0f;

    // Decibels to a linear gain: 10^(dB/20), and 0 at or below kSilentDb.
    static float DbToGain(float dB);

    // parent is nullptr only for the mixer's master group.
    AudioMixerGroup(std::string name, std::string volumeParameter, const AudioMixerGroup* parent);

    const std::string& Name() const { return name_; }
    const AudioMixerGroup* Parent() const { return parent_; }
    // Name of the exposed volume parameter, e.g. "MusicVolume".
    const std::string& VolumeParameter() const { return volumeParameter_; }

    // Sets or reads an exposed parameter by name; false when this group exposes no such parameter.
    bool SetFloat(std::string_view parameter, float dB);
    bool GetFloat(std::string_view parameter, float& out) const;

    float VolumeDb() const { return volumeDb_; }
    void SetVolumeDb(float dB);
    // This group's own gain, without its parents.
    float Gain() const { return DbToGain(volumeDb_); }
    // What reaches the speakers: the product of the gains from this group up to the master.
    float EffectiveGain() const;
    // True when this group is the given one or sits below it.
    bool IsUnder(const AudioMixerGroup& ancestor) const;

private:
    std::string name_;
    std::string volumeParameter_;
    const AudioMixerGroup* parent_;
    float volumeDb_ = 0.0f;
};

}  // namespace engine
