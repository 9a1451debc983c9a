// The sound output on OpenAL Soft: one AL source per voice, one AL buffer per clip in use.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenAlAudioBackend final : public AudioBackend {
    struct Key {
        explicit Key() = default;
    };

public:
    // What Open gives: the backend, or nullptr and why not.
    struct OpenResult {
        std::unique_ptr<OpenAlAudioBackend> backend;
        std::string error;
    };

    // Opens the named output device, or the system's default when the name is empty. Logs nothing:
    // the caller decides whether a missing device is an error or a reason to play silently.
    static OpenResult Open(const std::string& deviceName = "");

    OpenAlAudioBackend(Key, ALCdevice* device, ALCcontext* context);
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    std::string_view Name() const override { return "openal"; }
    // What OpenAL calls the opened device, e.g. "Wave File Writer".
    const std::string& DeviceName() const { return deviceName_; }

    AudioVoiceId CreateVoice() override;
    void DestroyVoice(AudioVoiceId voice) override;
    void Start(AudioVoiceId voice, std::shared_ptr<const AudioClip> clip,
               const AudioVoiceParams& params) override;
    void SetParams(AudioVoiceId voice, const AudioVoiceParams& params) override;
    void Stop(AudioVoiceId voice) override;
    void Pause(AudioVoiceId voice) override;
    void Resume(AudioVoiceId voice) override;
    AudioVoiceState State(AudioVoiceId voice) const override;
    // Frees the buffers of clips nobody holds any more.
    void Update(float dt) override;

    // AL buffers alive now; for tests.
    size_t BufferCount() const { return buffers_.size(); }

private:
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint name = 0;
    };

    // Makes this backend's context the current one (cheap when it already is).
    void MakeCurrent() const;
    // The AL buffer holding the clip, uploaded on first use; 0 on failure.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void ReleaseUnusedBuffers();

    ALCdevice* device_;
    ALCcontext* context_;
    std::string deviceName_;
    // Voice (AL source name) -> the clip it holds, which keeps that clip's buffer alive.
    std::unordered_map<AudioVoiceId, std::shared_ptr<const AudioClip>> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
};

}  // namespace engine
