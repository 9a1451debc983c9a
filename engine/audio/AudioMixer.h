// The audio mixer: a tree of groups under a master, with volume parameters set by name in decibels.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"

namespace engine {

class AudioMixer {
public:
    // Creates the master group "Master", whose volume parameter has the given name.
    explicit AudioMixer(std::string masterVolumeParameter = "MasterVolume");
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    AudioMixerGroup& Master() { return *groups_.front(); }
    const AudioMixerGroup& Master() const { return *groups_.front(); }

    // Adds a group below parent (the master when nullptr). Returns nullptr and logs when the name or
    // the parameter is already taken, either is empty, or parent belongs to another mixer.
    // Groups live as long as the mixer; the pointer stays valid.
    AudioMixerGroup* AddGroup(std::string name, std::string volumeParameter,
                              const AudioMixerGroup* parent = nullptr);
    AudioMixerGroup* FindGroup(std::string_view name);
    const AudioMixerGroup* FindGroup(std::string_view name) const;
    // Whether the group is one of this mixer's.
    bool Owns(const AudioMixerGroup* group) const;
    // Every group, master first, in the order they were added.
    std::vector<const AudioMixerGroup*> Groups() const;

    // Sets the exposed parameter of whichever group has it, e.g. SetFloat("MusicVolume", -20).
    // False and a log line when no group exposes it.
    bool SetFloat(std::string_view parameter, float dB);
    // Reads it back; false (out untouched) when no group exposes it.
    bool GetFloat(std::string_view parameter, float& out) const;

private:
    AudioMixerGroup* FindByParameter(std::string_view parameter) const;

    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
};

}  // namespace engine
