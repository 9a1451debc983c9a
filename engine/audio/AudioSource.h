// A sound emitter on an object: plays its clip and one-shots through the audio module's device.
//
// Scene fields: "clip" {"asset": "sounds/hit.wav"}, "volume" (1, in [0, 1]), "pitch" (1), "loop",
// "playOnAwake" (false), "mute", "output" {"mixer": "audio/Main.mixer.json", "group": "Music"} (null or
// absent: straight to the device, no mixer level applies). Bindable methods: Play, Stop, Pause, UnPause.
//
// The device source is made when the component wakes (or on the first call that needs it) and goes with
// the component, so a source on an object kept across scene loads keeps playing. Without an AudioModule
// every call does nothing and logs nothing, and isPlaying() is false.
#pragma once

#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    // Plays the clip each time the source becomes enabled and active.
    bool playOnAwake = false;

    ~AudioSource() override;

    // Each setter applies at once, also to what is playing: `SetClip(x); SetPitch(p); Play();`.
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Changing the clip stops the one that was playing (one-shots go on).
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    // Clamped to [0, 1].
    void SetVolume(float volume);
    float pitch() const { return pitch_; }
    // Playback speed; 2 is an octave up and half as long (the device keeps it within [0.01, 100]).
    void SetPitch(float pitch);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    // A muted source plays on silently; isPlaying() still tells.
    bool mute() const { return mute_; }
    void SetMute(bool mute);
    const AudioOutput& output() const { return output_; }
    // A group that is not the mixer's is logged and replaced by the mixer's master.
    void SetOutput(AudioOutput output);
    // The named group of the mixer (its master for an empty name); false and logged when it has none.
    bool SetOutput(std::shared_ptr<AudioMixer> mixer, std::string_view groupName);

    // Plays the clip from its start (restarting it) and resumes paused one-shots.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once over whatever the source plays, at volume * volumeScale and at its own `pitch`
    // (not the source's); never loops.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f, float pitch = 1.0f);
    // True while the clip or a one-shot sounds; paused ones do not count.
    bool isPlaying() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The device, with this component's source on it; made when an audio module runs and none is yet.
    AudioDevice* Bind();
    // The device when the source is already on it; nullptr otherwise.
    AudioDevice* Live() const;
    void Release();
    void PushAll(AudioDevice& device) const;
    void PushOutput(AudioDevice& device) const;
    float DeviceVolume() const { return mute_ ? 0.0f : volume_; }

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    AudioOutput output_;

    std::weak_ptr<AudioDevice> device_;
    AudioSourceId sourceId_ = 0;

    // Its registration names the private fields by member pointer.
    friend void RegisterAudioSource();
};

}  // namespace engine
