/*
 * Mirrors a component's sound settings onto a source in the audio device. The fields are the
 * authority: setters store the value first and forward it only if a device source exists, and Bind
 * pushes the whole set when it creates one. Calls that start sound go through Bind, which may
 * create the source; the other playback calls use Live and do nothing without one. Release ends
 * the link and may run more than once.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Registers "AudioSource" (name, fields, methods); called by RegisterEngineTypes().
void RegisterAudioSource() {
    Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip_)
        .Field("volume", &AudioSource::volume_)
        .Field("pitch", &AudioSource::pitch_)
        .Field("loop", &AudioSource::loop_)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute_)
        .Field("output", &AudioSource::output_)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

// After OnDestroy this finds no device and does nothing; it matters for a component destroyed
// without that call.
AudioSource::~AudioSource() {
    Release();
}

// Loading skipped SetVolume, so its clamping is repeated: 1.5 becomes 1. NaN needs its own test
// because std::clamp would pass it through.
void AudioSource::Awake() {
    // Scene values were written straight into the fields; the device learns them here.
    volume_ = std::isnan(volume_) ? 0.0f : std::clamp(volume_, 0.0f, 1.0f);
    Bind();
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

// Stops rather than pauses, so with playOnAwake the clip starts over when the source is enabled
// again.
void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Release();
}

// Both checks are needed: the device may have expired, or it may no longer know this id. Either
// way Bind then makes a new source.
AudioDevice* AudioSource::Live() const {
    std::shared_ptr<AudioDevice> device = device_.lock();
    // The module owns the device; it outlives this call.
    return device && device->HasSource(sourceId_) ? device.get() : nullptr;
}

AudioDevice* AudioSource::Bind() {
    // A source that is still live stays on its device even if a newer module has become current
    // since.
    if (AudioDevice* device = Live()) return device;
    AudioModule* module = AudioModule::Current();
    if (!module) return nullptr;
    device_ = module->deviceHandle();
    AudioDevice& device = module->device();
    // The id must be stored before PushAll, which addresses the device source through sourceId_.
    sourceId_ = device.CreateSource();
    PushAll(device);
    return &device;
}

void AudioSource::Release() {
    if (AudioDevice* device = Live()) device->DestroySource(sourceId_);
    // Cleared even when the device is already gone, so a later Bind starts from scratch.
    device_.reset();
    sourceId_ = 0;
}

void AudioSource::PushAll(AudioDevice& device) const {
    device.SetClip(sourceId_, clip_);
    device.SetVolume(sourceId_, DeviceVolume());
    device.SetPitch(sourceId_, pitch_);
    device.SetLoop(sourceId_, loop_);
    PushOutput(device);
}

void AudioSource::PushOutput(AudioDevice& device) const {
    if (output_.mixer) device.AttachMixer(output_.mixer);
    // Without a mixer the group pointer is ignored, whatever the field holds.
    device.SetOutputGroup(sourceId_, output_.mixer ? output_.group : nullptr);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    clip_ = std::move(clip);
    if (AudioDevice* device = Live()) device->SetClip(sourceId_, clip_);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (AudioDevice* device = Live()) device->SetVolume(sourceId_, DeviceVolume());
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = pitch;
    if (AudioDevice* device = Live()) device->SetPitch(sourceId_, pitch_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (AudioDevice* device = Live()) device->SetLoop(sourceId_, loop_);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    // volume_ itself is untouched: at 0.5, muting sends 0 and unmuting sends 0.5 again. SetVolume
    // on a muted source likewise sends 0 and keeps the new level for later.
    if (AudioDevice* device = Live()) device->SetVolume(sourceId_, DeviceVolume());
}

// Leaves output_ in one of two states: no mixer and no group, or a mixer with one of its own
// groups. The group is a raw pointer, and the mixer held beside it keeps it alive.
void AudioSource::SetOutput(AudioOutput output) {
    output_ = std::move(output);
    if (!output_.mixer) {
        output_.group = nullptr;
    } else if (!output_.group) {
        output_.group = &output_.mixer->Master();
    } else if (!output_.mixer->Owns(output_.group)) {
        Log::Error("AudioSource on '" + gameObject().name() + "': group '" + output_.group->Name() +
                   "' is not one of the output mixer's; it plays into the mixer's master");
        output_.group = &output_.mixer->Master();
    }
    if (AudioDevice* device = Live()) PushOutput(*device);
}

bool AudioSource::SetOutput(std::shared_ptr<AudioMixer> mixer, std::string_view groupName) {
    std::optional<AudioOutput> output = AudioOutput::Of(std::move(mixer), groupName);
    // An unknown group leaves the current output in place.
    if (!output) return false;
    SetOutput(std::move(*output));
    return true;
}

void AudioSource::Play() {
    if (AudioDevice* device = Bind()) device->Play(sourceId_);
}

void AudioSource::Stop() {
    if (AudioDevice* device = Live()) device->Stop(sourceId_);
}

void AudioSource::Pause() {
    if (AudioDevice* device = Live()) device->Pause(sourceId_);
}

void AudioSource::UnPause() {
    if (AudioDevice* device = Live()) device->UnPause(sourceId_);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale, float pitch) {
    if (AudioDevice* device = Bind()) device->PlayOneShot(sourceId_, clip, volumeScale, pitch);
}

bool AudioSource::isPlaying() const {
    const AudioDevice* device = Live();
    return device && device->IsPlaying(sourceId_);
}

}  // namespace engine
