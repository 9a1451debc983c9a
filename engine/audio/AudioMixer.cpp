/*
 * Keeps a tree of volume groups under one master and routes named decibel parameters to the group
 * that exposes them. The constructor creates the master, and AddGroup hangs further groups below
 * it. AddGroup refuses duplicate names and parameters, so the lookups, which return the first
 * match, have one possible answer. SetFloat and GetFloat find the group by parameter and leave the
 * value to it.
 */
#include "engine/audio/AudioMixer.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine {

AudioMixer::AudioMixer(std::string masterVolumeParameter) {
    // Groups are held by unique_ptr, so pointers given out stay valid when the vector grows.
    groups_.push_back(std::make_unique<AudioMixerGroup>("Master", std::move(masterVolumeParameter), nullptr));
}

// Every check runs before anything is added, so a refused call returns nullptr and leaves the
// mixer as it was.
AudioMixerGroup* AudioMixer::AddGroup(std::string name, std::string volumeParameter,
                                      const AudioMixerGroup* parent) {
    const std::string where = "AudioMixer: cannot add group '" + name + "': ";
    if (name.empty() || volumeParameter.empty()) {
        Log::Error(where + "the name and the volume parameter must not be empty");
        return nullptr;
    }
    if (FindGroup(name)) {
        Log::Error(where + "a group of that name exists");
        return nullptr;
    }
    if (FindByParameter(volumeParameter)) {
        Log::Error(where + "parameter '" + volumeParameter + "' is already exposed");
        return nullptr;
    }
    // A parent has to be in this mixer already, so a new group cannot form a loop.
    if (parent && !Owns(parent)) {
        Log::Error(where + "its parent belongs to another mixer");
        return nullptr;
    }
    groups_.push_back(std::make_unique<AudioMixerGroup>(std::move(name), std::move(volumeParameter),
                                                        parent ? parent : &Master()));
    return groups_.back().get();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) {
    for (const auto& g : groups_)
        if (g->Name() == name) return g.get();
    return nullptr;
}

const AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->Name() == name) return g.get();
    return nullptr;
}

// Compares addresses without reading the group, so a pointer from another mixer can be asked
// about.
bool AudioMixer::Owns(const AudioMixerGroup* group) const {
    for (const auto& g : groups_)
        if (g.get() == group) return true;
    return false;
}

std::vector<const AudioMixerGroup*> AudioMixer::Groups() const {
    std::vector<const AudioMixerGroup*> out;
    for (const auto& g : groups_) out.push_back(g.get());
    return out;
}

AudioMixerGroup* AudioMixer::FindByParameter(std::string_view parameter) const {
    for (const auto& g : groups_)
        if (g->VolumeParameter() == parameter) return g.get();
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
    AudioMixerGroup* group = FindByParameter(parameter);
    if (!group) {
        Log::Error("AudioMixer: no group exposes parameter '" + std::string(parameter) + "'");
        return false;
    }
    return group->SetFloat(parameter, dB);
}

// Unlike SetFloat, an unknown parameter is not logged here; the result is false and out keeps its
// value.
bool AudioMixer::GetFloat(std::string_view parameter, float& out) const {
    const AudioMixerGroup* group = FindByParameter(parameter);
    return group && group->GetFloat(parameter, out);
}

}  // namespace engine
