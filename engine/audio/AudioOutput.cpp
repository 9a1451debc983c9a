/*
 * Resolves a mixer and a group name into an AudioOutput, from code through Of and from scene JSON
 * through Read. In both, an empty name means the master group. They report failure differently: Of
 * logs and returns nullopt, while Read returns the error text, and its nullopt means success.
 */
#include "engine/audio/AudioOutput.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

std::optional<AudioOutput> AudioOutput::Of(std::shared_ptr<AudioMixer> mixer, std::string_view groupName) {
    AudioOutput output;
    if (!mixer) return output;
    output.group = groupName.empty() ? &mixer->Master() : mixer->FindGroup(groupName);
    if (!output.group) {
        Log::Error("AudioOutput: the mixer has no group '" + std::string(groupName) + "'");
        return std::nullopt;
    }
    // Moving the shared_ptr does not move the mixer, so the group pointer found above stays valid.
    output.mixer = std::move(mixer);
    return output;
}

std::optional<std::string> FieldTraits<AudioOutput>::Read(AudioOutput& v, const nlohmann::json& j,
                                                          ReadContext&) {
    if (j.is_null()) {
        v = {};
        return std::nullopt;
    }
    const char* const shape = "{\"mixer\": path, \"group\": name}";
    if (!j.is_object() || !j.contains("mixer") || !j["mixer"].is_string()) return detail::Mismatch(shape, j);
    // A misspelt "group" key is an error here; otherwise the source would quietly play into the
    // master.
    for (const auto& [key, value] : j.items()) {
        if (key != "mixer" && key != "group") return "unknown key \"" + key + "\" in " + shape;
    }
    if (j.contains("group") && !j["group"].is_string()) return detail::Mismatch(shape, j);
    const std::string path = j["mixer"].get<std::string>();
    std::shared_ptr<AudioMixer> mixer = Assets::Load<AudioMixer>(path);
    if (!mixer) return "cannot load mixer \"" + path + "\"";
    const std::string groupName = j.contains("group") ? j["group"].get<std::string>() : "";
    AudioMixerGroup* group = groupName.empty() ? &mixer->Master() : mixer->FindGroup(groupName);
    if (!group) return "mixer \"" + path + "\" has no group \"" + groupName + "\"";
    // v is written only after everything has resolved, so a failed read leaves its old value.
    v.mixer = std::move(mixer);
    v.group = group;
    return std::nullopt;
}

}  // namespace engine
