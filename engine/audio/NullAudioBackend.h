// A backend that plays nothing but keeps time: a voice plays for its clip's length at its pitch.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend final : public AudioBackend {
public:
    std::string_view Name() const override { return "null"; }
    AudioVoiceId CreateVoice() override;
    void DestroyVoice(AudioVoiceId voice) override;
    void Start(AudioVoiceId voice, std::shared_ptr<const AudioClip> clip,
               const AudioVoiceParams& params) override;
    void SetParams(AudioVoiceId voice, const AudioVoiceParams& params) override;
    void Stop(AudioVoiceId voice) override;
    void Pause(AudioVoiceId voice) override;
    void Resume(AudioVoiceId voice) override;
    AudioVoiceState State(AudioVoiceId voice) const override;
    // Moves every playing voice on by dt * pitch seconds of its clip.
    void Update(float dt) override;

    // What one voice holds, for tests and headless checks.
    struct VoiceInfo {
        AudioVoiceId id = 0;
        std::string clipName;
        AudioVoiceParams params;
        AudioVoiceState state = AudioVoiceState::Stopped;
        double position = 0.0;  // seconds into the clip
    };
    // Every voice that holds a clip (playing, paused or run out but not yet stopped), by id.
    std::vector<VoiceInfo> Voices() const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        AudioVoiceParams params;
        AudioVoiceState state = AudioVoiceState::Stopped;
        double position = 0.0;
    };

    std::map<AudioVoiceId, Voice> voices_;
    AudioVoiceId nextId_ = 1;
};

}  // namespace engine
