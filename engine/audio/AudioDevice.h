// The audio server: sources that play clips and one-shots through the mixer on one sound output.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

// Handle of a source; 0 is never a source, and ids are not reused.
using AudioSourceId = uint32_t;

enum class AudioBackendKind {
    OpenAl,  // OpenAL Soft; plays silently on the null backend when no device opens
    Null,    // no sound, time only: headless runs and tests
};

struct AudioDeviceSettings {
    AudioBackendKind backend = AudioBackendKind::OpenAl;
    std::string deviceName{};  // OpenAL output device; empty for the system default
    int maxVoices = 64;        // clips sounding at once over all sources; the oldest one-shot gives way
    std::string masterVolumeParameter = "MasterVolume";
};

class AudioDevice {
public:
    // Sees every sound that starts: clip name, pitch, and source volume (times the one-shot scale).
    using PlayObserver = std::function<void(std::string_view clipName, float pitch, float volume)>;

    explicit AudioDevice(const AudioDeviceSettings& settings = {});
    // Plays through the given backend (a test's, or one opened by hand); settings.backend is ignored.
    AudioDevice(std::unique_ptr<AudioBackend> backend, const AudioDeviceSettings& settings = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // "openal" or "null".
    std::string_view BackendName() const { return backend_->Name(); }
    AudioBackend& Backend() { return *backend_; }
    AudioMixer& Mixer() { return mixer_; }
    const AudioMixer& Mixer() const { return mixer_; }

    AudioSourceId CreateSource();
    // Stops everything the source plays. Unknown ids are ignored.
    void DestroySource(AudioSourceId source);
    bool HasSource(AudioSourceId source) const;

    // The clip Play plays; changing it stops the clip that was playing (not the one-shots).
    void SetClip(AudioSourceId source, std::shared_ptr<const AudioClip> clip);
    // Playback speed for the clip and the one-shots, clamped to [0.01, 100]; 2 is an octave up
    // and half as long.
    void SetPitch(AudioSourceId source, float pitch);
    // Linear volume in [0, 1] for the clip and the one-shots.
    void SetVolume(AudioSourceId source, float volume);
    // Whether the clip starts over when it ends; one-shots never loop.
    void SetLoop(AudioSourceId source, bool loop);
    // The mixer group the source plays into; nullptr for the master. The group belongs to this
    // device's mixer or to an attached one.
    void SetOutputGroup(AudioSourceId source, const AudioMixerGroup* group);
    // Lets sources play into the groups of another mixer (a mixer asset), whose levels then apply to
    // them; the device keeps it alive. Attaching it again does nothing.
    void AttachMixer(std::shared_ptr<const AudioMixer> mixer);

    std::shared_ptr<const AudioClip> Clip(AudioSourceId source) const;
    float Pitch(AudioSourceId source) const;
    float Volume(AudioSourceId source) const;
    bool Loop(AudioSourceId source) const;
    const AudioMixerGroup* OutputGroup(AudioSourceId source) const;

    // Plays the clip from its start (restarting it if it plays) and resumes paused one-shots.
    void Play(AudioSourceId source);
    // Plays a clip once over whatever the source plays; overlapping one-shots all sound.
    // A one-shot plays at its own `pitch`, whatever the source's pitch is or becomes.
    void PlayOneShot(AudioSourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f,
                     float pitch = 1.0f);
    // Stops the clip and every one-shot of the source.
    void Stop(AudioSourceId source);
    // Holds the clip and the one-shots where they are; UnPause (or Play) continues them.
    void Pause(AudioSourceId source);
    void UnPause(AudioSourceId source);
    // The app goes to the background and back: holds everything that sounds, then continues exactly what
    // was held (a source the game paused itself stays paused).
    void PauseAll();
    void ResumeAll();
    bool allPaused() const { return allPaused_; }
    // True while the clip or any one-shot of the source sounds (paused ones do not count).
    bool IsPlaying(AudioSourceId source) const;

    void SetPlayObserver(PlayObserver observer) { observer_ = std::move(observer); }

    // Once per frame with the unscaled frame time: moves the null backend's clock, hands finished
    // voices back and applies mixer volume changes to what is playing.
    void Update(float dt);

    // Voices in use now, over all sources.
    int ActiveVoiceCount() const { return static_cast<int>(voices_.size()); }

private:
    struct Source {
        std::shared_ptr<const AudioClip> clip;
        float pitch = 1.0f;
        float volume = 1.0f;
        bool loop = false;
        const AudioMixerGroup* group = nullptr;
    };

    struct Voice {
        AudioVoiceId id = 0;
        AudioSourceId source = 0;
        bool oneShot = false;
        float volumeScale = 1.0f;
        float pitch = 1.0f;  // a one-shot's own; the clip voice follows the source's
        uint64_t order = 0;  // when it started; the oldest one-shot gives way first
        AudioVoiceParams applied;
    };

    Source* Find(AudioSourceId source, std::string_view action);
    const Source* Find(AudioSourceId source) const;
    AudioVoiceParams ParamsFor(const Source& source, const Voice& voice) const;
    // Re-sends gain, pitch and loop of the source's voices whose values changed.
    void ApplyParams(AudioSourceId sourceId, const Source& source);
    void ApplyParams(const Source& source, Voice& voice);
    // A voice for a new sound: a free one, a new one, or the oldest one-shot's; 0 when none.
    AudioVoiceId AcquireVoice(std::string_view clipName);
    void ReleaseVoice(size_t index);
    void StopVoices(AudioSourceId source, bool oneShotsToo);
    void StartVoice(AudioSourceId sourceId, const Source& source, std::shared_ptr<const AudioClip> clip,
                    bool oneShot, float volumeScale, float pitch = 1.0f);

    std::unique_ptr<AudioBackend> backend_;
    AudioMixer mixer_;
    std::vector<std::shared_ptr<const AudioMixer>> attachedMixers_;
    int maxVoices_;
    std::map<AudioSourceId, Source> sources_;
    std::vector<Voice> voices_;             // sounding or paused
    std::vector<AudioVoiceId> freeVoices_;  // created, stopped, ready for reuse
    int createdVoices_ = 0;
    AudioSourceId nextSourceId_ = 1;
    uint64_t nextOrder_ = 0;
    PlayObserver observer_;
    std::vector<AudioVoiceId> heldVoices_;  // paused by PauseAll
    bool allPaused_ = false;
};

}  // namespace engine
