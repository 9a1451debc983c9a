// The audio engine module: owns the session's audio device, moves it on each frame and lets audio
// sources find it; every sound it plays goes to the trace.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/EngineModule.h"

namespace engine {

class AudioModule final : public EngineModule {
public:
    // OpenAL (falls back to silence when no output device opens) or Null (headless runs, tests).
    explicit AudioModule(AudioBackendKind backend = AudioBackendKind::OpenAl);
    explicit AudioModule(const AudioDeviceSettings& settings);
    // Plays through the given backend (a test's); settings.backend is ignored.
    AudioModule(std::unique_ptr<AudioBackend> backend, const AudioDeviceSettings& settings = {});
    // The newest module still alive becomes current again.
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    // The module made last and still alive, or nullptr: audio sources play through its device.
    static AudioModule* Current();

    AudioDevice& device() { return *device_; }
    // Expires with this module; components that may outlive it hold this instead of the device.
    std::weak_ptr<AudioDevice> deviceHandle() const { return device_; }

    // After LateUpdate: device.Update with the unscaled frame time.
    void Render(World&) override;
    // The app goes to the background: every sound holds until it comes back (traced "sound paused").
    void Paused(World&, bool paused) override;

    // The trace line of one sound: "hit pitch 1.00 volume 0.50".
    static std::string TraceText(std::string_view clipName, float pitch, float volume);

private:
    void Install();

    std::shared_ptr<AudioDevice> device_;
};

}  // namespace engine
