// Loading sound clips and mixers as assets.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

// "sounds/Shot.wav" gives a clip named "Shot", which is also the name its log lines show.
std::shared_ptr<AudioClip> AssetLoader<AudioClip>::Load(const std::vector<uint8_t>& bytes,
                                                        std::string_view assetPath) {
    // LoadFromMemory logs what failed.
    return AudioClip::LoadFromMemory(std::filesystem::path(assetPath).stem().string(), bytes);
}

// Builds the mixer in one pass and stops at the first thing it cannot accept, with the reason in
// `error`. A half-built mixer is dropped with its shared_ptr, so the caller gets a complete one or
// nullptr. On success `error` is left as it was.
std::shared_ptr<AudioMixer> AudioMixer::FromJson(const nlohmann::json& document, std::string& error) {
    if (!document.is_object()) {
        error = "a mixer is {\"master\": parameter, \"groups\": [...]}";
        return nullptr;
    }
    // Refusing unknown keys means a misspelt "group" is reported instead of quietly giving a mixer
    // without groups.
    for (const auto& [key, value] : document.items()) {
        if (key != "master" && key != "groups") {
            error = "unknown key \"" + key + "\"";
            return nullptr;
        }
    }
    // Used when the document names no master, so {} is a valid mixer with this parameter and no
    // groups added.
    std::string master = "MasterVolume";
    if (document.contains("master")) {
        if (!document["master"].is_string() || document["master"].get<std::string>().empty()) {
            error = "master must be a parameter name";
            return nullptr;
        }
        master = document["master"].get<std::string>();
    }
    auto mixer = std::make_shared<AudioMixer>(master);
    if (!document.contains("groups")) return mixer;
    const nlohmann::json& groups = document["groups"];
    if (!groups.is_array()) {
        error = "groups must be a list";
        return nullptr;
    }
    // Groups are added in list order, and a parent is looked up among those already added.
    // "Effects" with the parent "Sound" must therefore come after "Sound"; this also rules out
    // cycles.
    for (size_t i = 0; i < groups.size(); ++i) {
        const nlohmann::json& g = groups[i];
        const std::string where = "group " + std::to_string(i) + ": ";
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string() || !g.contains("parameter") ||
            !g["parameter"].is_string()) {
            error = where + "a group is {\"name\": text, \"parameter\": text}";
            return nullptr;
        }
        for (const auto& [key, value] : g.items()) {
            if (key != "name" && key != "parameter" && key != "parent" && key != "volume") {
                error = where + "unknown key \"" + key + "\"";
                return nullptr;
            }
        }
        const AudioMixerGroup* parent = nullptr;
        if (g.contains("parent")) {
            // The single = is meant: the lookup runs only when the value is text, and its result
            // is both kept and tested for null. Without the key, parent stays null.
            if (!g["parent"].is_string() || !(parent = mixer->FindGroup(g["parent"].get<std::string>()))) {
                error = where + "parent must name the master or a group listed before it";
                return nullptr;
            }
        }
        // Tested first because get<float>() throws on a value that is not a number.
        if (g.contains("volume") && !g["volume"].is_number()) {
            error = where + "volume must be a number of dB";
            return nullptr;
        }
        // AddGroup logs why it refuses (an empty or repeated name or parameter).
        AudioMixerGroup* group =
            mixer->AddGroup(g["name"].get<std::string>(), g["parameter"].get<std::string>(), parent);
        if (!group) {
            error = where + "refused by the mixer";
            return nullptr;
        }
        // Without the key the group keeps the volume it was created with.
        if (g.contains("volume")) group->SetVolumeDb(g["volume"].get<float>());
    }
    return mixer;
}

std::shared_ptr<AudioMixer> AssetLoader<AudioMixer>::Load(const std::vector<uint8_t>& bytes,
                                                          std::string_view assetPath) {
    // The final false turns off exceptions, so broken JSON comes back as a discarded value to test
    // for.
    const nlohmann::json document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (document.is_discarded()) {
        Log::Error("AudioMixer: " + std::string(assetPath) + " is not valid JSON");
        return nullptr;
    }
    std::string error;
    auto mixer = AudioMixer::FromJson(document, error);
    // FromJson does not know the asset's path, so its reason is logged here together with it.
    if (!mixer) Log::Error("AudioMixer: " + std::string(assetPath) + ": " + error);
    return mixer;
}

}  // namespace engine
