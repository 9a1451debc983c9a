// Where an audio source plays into: a group of a mixer asset, or straight to the device (no mixer).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

struct AudioOutput {
    std::shared_ptr<AudioMixer> mixer;  // nullptr: straight to the device, no mixer level applies
    AudioMixerGroup* group = nullptr;   // one of mixer's groups (its master when the scene names none)

    // The named group of the mixer (its master for an empty name); nullopt and logged when the mixer
    // has no such group. A null mixer gives the direct output.
    [[nodiscard]] static std::optional<AudioOutput> Of(std::shared_ptr<AudioMixer> mixer,
                                                       std::string_view groupName);
};

// Scene value: {"mixer": "audio/Main.mixer.json", "group": "Music"}; without "group" the mixer's master;
// null for the direct output.
template <>
struct FieldTraits<AudioOutput> : PlainCopy<AudioOutput> {
    [[nodiscard]] static std::optional<std::string> Read(AudioOutput& v, const nlohmann::json& j,
                                                         ReadContext&);
};

}  // namespace engine
