// What the audio device needs from a sound output: voices that play one clip each with gain, pitch, loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class AudioClip;

// A backend's handle for one voice; 0 is never a voice.
using AudioVoiceId = uint32_t;

enum class AudioVoiceState { Stopped, Playing, Paused };

// How a voice sounds; a plain value with the defaults of a fresh voice.
struct AudioVoiceParams {
    float gain = 1.0f;   // linear, 0 = silent, clamped to [0, 1] by the backend
    float pitch = 1.0f;  // playback speed, > 0
    bool loop = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Short name for logs and tests: "openal" or "null".
    virtual std::string_view Name() const = 0;

    // A new stopped voice, or 0 (and a log line) when the backend has no more.
    virtual AudioVoiceId CreateVoice() = 0;
    virtual void DestroyVoice(AudioVoiceId voice) = 0;

    // Plays the clip on the voice from its start, replacing whatever the voice played.
    virtual void Start(AudioVoiceId voice, std::shared_ptr<const AudioClip> clip,
                       const AudioVoiceParams& params) = 0;
    // Changes gain, pitch and loop of a voice, playing or not.
    virtual void SetParams(AudioVoiceId voice, const AudioVoiceParams& params) = 0;
    // Stops the voice and lets go of its clip.
    virtual void Stop(AudioVoiceId voice) = 0;
    virtual void Pause(AudioVoiceId voice) = 0;
    // Continues a paused voice where it was; no effect on other states.
    virtual void Resume(AudioVoiceId voice) = 0;
    virtual AudioVoiceState State(AudioVoiceId voice) const = 0;

    // Once per frame with the unscaled frame time: keeps time (null) or frees unused buffers (OpenAL).
    virtual void Update(float dt) = 0;
};

}  // namespace engine
