// The audio mixer: a tree of groups under a master, with volume parameters set by name in decibels.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Assets.h"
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

    // Builds a mixer from a mixer file's document (see AssetLoader<AudioMixer>); nullptr and `error` set
    // when it does not fit.
    static std::shared_ptr<AudioMixer> FromJson(const nlohmann::json& document, std::string& error);

private:
    AudioMixerGroup* FindByParameter(std::string_view parameter) const;

    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
};

// A mixer file under audio/, e.g. "audio/Main.mixer.json", read by scene fields as
// {"asset": "audio/Main.mixer.json"}:
//   {"master": "MasterVolume",
//    "groups": [{"name": "Music", "parameter": "MusicVolume"},
//               {"name": "SFX", "parameter": "SFXVolume", "parent": "Master", "volume": -6}]}
// "master" names the master group's volume parameter (default "MasterVolume"); a group's "parent" is the
// master (the default) or a group listed before it; "volume" is its starting level in dB (default 0).
// Loaded once per path, so every field and game call naming the path shares one live mixer.
template <>
struct AssetLoader<AudioMixer> {
    static std::shared_ptr<AudioMixer> Load(const std::vector<uint8_t>& bytes, std::string_view assetPath);
};

}  // namespace engine
