/*
 * Maps numbered sources onto a limited pool of backend voices. Play and PlayOneShot both go
 * through StartVoice, which gets a voice from AcquireVoice, works out its gain, pitch and loop
 * with ParamsFor and starts it on the backend. Voices in use sit in voices_; a finished or stopped
 * one moves to freeVoices_ for the next sound. Setters store a value in the source and push it to
 * its voices at once, while mixer level changes and finished voices are picked up in Update, so
 * that must run regularly.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 100.0f;

// Falls back to silence instead of failing, so the caller gets a backend whether or not an output
// device opens.
std::unique_ptr<AudioBackend> OpenBackend(const AudioDeviceSettings& settings) {
    if (settings.backend == AudioBackendKind::Null) return std::make_unique<NullAudioBackend>();
    auto opened = OpenAlAudioBackend::Open(settings.deviceName);
    if (opened.backend) {
        Log::Info("AudioDevice: playing through OpenAL on '" + opened.backend->DeviceName() + "'");
        // backend is a member of a local, which a plain return would try to copy, so the
        // unique_ptr needs the explicit move.
        return std::move(opened.backend);
    }
    Log::Info("AudioDevice: OpenAL unavailable (" + opened.error + "); playing silently on the null backend");
    return std::make_unique<NullAudioBackend>();
}

// Exact float comparison is enough, since unchanged inputs give the same products; the result only
// decides whether values are sent again.
bool SameParams(const AudioVoiceParams& a, const AudioVoiceParams& b) {
    return a.gain == b.gain && a.pitch == b.pitch && a.loop == b.loop;
}

}  // namespace

AudioDevice::AudioDevice(const AudioDeviceSettings& settings)
    : AudioDevice(OpenBackend(settings), settings) {}

// A null backend is replaced by the silent one, so the methods use backend_ without checking it. A
// maxVoices of 0 or less becomes 1.
AudioDevice::AudioDevice(std::unique_ptr<AudioBackend> backend, const AudioDeviceSettings& settings)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()),
      mixer_(settings.masterVolumeParameter),
      maxVoices_(std::max(1, settings.maxVoices)) {}

// Voices in use and idle ones are kept in separate lists, so both must be walked to give every
// voice back.
AudioDevice::~AudioDevice() {
    for (const Voice& v : voices_) backend_->DestroyVoice(v.id);
    for (AudioVoiceId id : freeVoices_) backend_->DestroyVoice(id);
}

AudioSourceId AudioDevice::CreateSource() {
    const AudioSourceId id = nextSourceId_++;
    sources_.emplace(id, Source{});
    return id;
}

void AudioDevice::DestroySource(AudioSourceId source) {
    if (!sources_.contains(source)) return;
    // Voices go before the source, because their entries in voices_ refer to it by id.
    StopVoices(source, true);
    sources_.erase(source);
}

bool AudioDevice::HasSource(AudioSourceId source) const {
    return sources_.contains(source);
}

// For calls that change or play something, where an unknown id is logged. The const overload stays
// quiet and lets getters return defaults.
AudioDevice::Source* AudioDevice::Find(AudioSourceId source, std::string_view action) {
    auto it = sources_.find(source);
    if (it != sources_.end()) return &it->second;
    Log::Error("AudioDevice: " + std::string(action) + " on unknown source " + std::to_string(source));
    return nullptr;
}

const AudioDevice::Source* AudioDevice::Find(AudioSourceId source) const {
    auto it = sources_.find(source);
    return it == sources_.end() ? nullptr : &it->second;
}

void AudioDevice::SetClip(AudioSourceId source, std::shared_ptr<const AudioClip> clip) {
    Source* s = Find(source, "SetClip");
    // Setting the clip the source already has leaves its voice playing. A null clip is accepted
    // and clears the source.
    if (!s || s->clip == clip) return;
    StopVoices(source, false);
    s->clip = std::move(clip);
}

void AudioDevice::SetPitch(AudioSourceId source, float pitch) {
    Source* s = Find(source, "SetPitch");
    if (!s) return;
    // NaN would pass through clamp, since its comparisons are all false, so it becomes normal
    // speed. 0 becomes 0.01 and 250 becomes 100.
    s->pitch = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
    ApplyParams(source, *s);
}

void AudioDevice::SetVolume(AudioSourceId source, float volume) {
    Source* s = Find(source, "SetVolume");
    if (!s) return;
    // NaN counts as silence; 1.5 becomes 1.
    s->volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    ApplyParams(source, *s);
}

void AudioDevice::SetLoop(AudioSourceId source, bool loop) {
    Source* s = Find(source, "SetLoop");
    if (!s) return;
    s->loop = loop;
    ApplyParams(source, *s);
}

void AudioDevice::SetOutputGroup(AudioSourceId source, const AudioMixerGroup* group) {
    Source* s = Find(source, "SetOutputGroup");
    if (!s) return;
    // The source keeps a raw pointer, so the group must come from a mixer that stays alive with
    // the device: its own or an attached one. Null passes and means the master.
    const bool known = !group || mixer_.Owns(group) ||
                       std::any_of(attachedMixers_.begin(), attachedMixers_.end(),
                                   [group](const auto& mixer) { return mixer->Owns(group); });
    if (!known) {
        Log::Error("AudioDevice: group '" + group->Name() +
                   "' belongs to another mixer, not attached; source " + std::to_string(source) +
                   " keeps its output");
        return;
    }
    s->group = group;
    ApplyParams(source, *s);
}

void AudioDevice::AttachMixer(std::shared_ptr<const AudioMixer> mixer) {
    if (!mixer || mixer.get() == &mixer_) return;
    if (std::find(attachedMixers_.begin(), attachedMixers_.end(), mixer) != attachedMixers_.end()) return;
    attachedMixers_.push_back(std::move(mixer));
}

std::shared_ptr<const AudioClip> AudioDevice::Clip(AudioSourceId source) const {
    const Source* s = Find(source);
    return s ? s->clip : nullptr;
}

float AudioDevice::Pitch(AudioSourceId source) const {
    const Source* s = Find(source);
    return s ? s->pitch : 1.0f;
}

float AudioDevice::Volume(AudioSourceId source) const {
    const Source* s = Find(source);
    return s ? s->volume : 1.0f;
}

bool AudioDevice::Loop(AudioSourceId source) const {
    const Source* s = Find(source);
    return s && s->loop;
}

const AudioMixerGroup* AudioDevice::OutputGroup(AudioSourceId source) const {
    const Source* s = Find(source);
    return s ? s->group : nullptr;
}

void AudioDevice::Play(AudioSourceId source) {
    Source* s = Find(source, "Play");
    if (!s) return;
    // Resuming comes before the clip check, so paused one-shots continue even on a source without
    // a clip.
    for (const Voice& v : voices_)
        if (v.source == source && v.oneShot) backend_->Resume(v.id);
    if (!s->clip) {
        Log::Error("AudioDevice: Play on source " + std::to_string(source) + " without a clip");
        return;
    }
    // Stopping first keeps a source to one clip voice and puts that voice on the free list, where
    // StartVoice finds it even when maxVoices_ are in use.
    StopVoices(source, false);
    StartVoice(source, *s, s->clip, false, 1.0f);
}

void AudioDevice::PlayOneShot(AudioSourceId source, std::shared_ptr<const AudioClip> clip, float volumeScale,
                              float pitch) {
    Source* s = Find(source, "PlayOneShot");
    if (!s) return;
    if (!clip) {
        Log::Error("AudioDevice: PlayOneShot on source " + std::to_string(source) + " without a clip");
        return;
    }
    const float scale = std::isnan(volumeScale) ? 0.0f : std::clamp(volumeScale, 0.0f, 1.0f);
    // A pitch that is zero, negative, infinite or NaN plays at 1.
    StartVoice(source, *s, std::move(clip), true, scale, std::isfinite(pitch) && pitch > 0 ? pitch : 1.0f);
}

void AudioDevice::StartVoice(AudioSourceId sourceId, const Source& source,
                             std::shared_ptr<const AudioClip> clip, bool oneShot, float volumeScale,
                             float pitch) {
    const AudioVoiceId id = AcquireVoice(clip->Name());
    if (id == 0) return;
    Voice voice;
    voice.id = id;
    voice.source = sourceId;
    voice.oneShot = oneShot;
    voice.volumeScale = volumeScale;
    voice.pitch = pitch;
    voice.order = nextOrder_++;
    voice.applied = ParamsFor(source, voice);
    // Copied because the clip is moved away on the next line and the observer still needs its
    // name.
    const std::string name = clip->Name();
    backend_->Start(id, std::move(clip), voice.applied);
    voices_.push_back(voice);
    // The reported volume leaves out the group's gain: volume 0.5 with scale 0.5 gives 0.25 at any
    // mixer level. A sound that got no voice is not reported.
    if (observer_) observer_(name, voice.applied.pitch, source.volume * volumeScale);
}

void AudioDevice::Stop(AudioSourceId source) {
    if (Find(source, "Stop")) StopVoices(source, true);
}

void AudioDevice::Pause(AudioSourceId source) {
    if (!Find(source, "Pause")) return;
    for (const Voice& v : voices_)
        if (v.source == source) backend_->Pause(v.id);
}

void AudioDevice::UnPause(AudioSourceId source) {
    if (!Find(source, "UnPause")) return;
    for (const Voice& v : voices_)
        if (v.source == source) backend_->Resume(v.id);
}

void AudioDevice::PauseAll() {
    if (allPaused_) return;
    allPaused_ = true;
    for (const Voice& v : voices_) {
        // Voices already paused are not recorded, so ResumeAll leaves them paused.
        if (backend_->State(v.id) != AudioVoiceState::Playing) continue;
        backend_->Pause(v.id);
        heldVoices_.push_back(v.id);
    }
}

void AudioDevice::ResumeAll() {
    if (!allPaused_) return;
    allPaused_ = false;
    for (AudioVoiceId id : heldVoices_) {
        // Only voices still in use: one the game stopped meanwhile may play something else now.
        const bool live =
            std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
        if (live) backend_->Resume(id);
    }
    heldVoices_.clear();
}

bool AudioDevice::IsPlaying(AudioSourceId source) const {
    for (const Voice& v : voices_)
        if (v.source == source && backend_->State(v.id) == AudioVoiceState::Playing) return true;
    return false;
}

void AudioDevice::Update(float dt) {
    // The backend moves on first, so the states read below include sounds that ended during this
    // step.
    backend_->Update(dt);
    for (size_t i = 0; i < voices_.size();) {
        if (backend_->State(voices_[i].id) == AudioVoiceState::Stopped) {
            // The next voice slides into slot i, so i is not advanced.
            ReleaseVoice(i);
            continue;
        }
        ++i;
    }
    // Mixer levels may have changed since the last frame.
    for (Voice& v : voices_) {
        const Source* source = Find(v.source);
        if (source) ApplyParams(*source, v);
    }
}

AudioVoiceParams AudioDevice::ParamsFor(const Source& source, const Voice& voice) const {
    const AudioMixerGroup& group = source.group ? *source.group : mixer_.Master();
    AudioVoiceParams params;
    // Volume 0.5, scale 0.5 and a group gain of 0.8 give 0.2. Clip voices are started with scale
    // 1.
    params.gain = source.volume * voice.volumeScale * group.EffectiveGain();
    params.pitch = voice.oneShot ? voice.pitch : source.pitch;
    params.loop = !voice.oneShot && source.loop;
    return params;
}

void AudioDevice::ApplyParams(AudioSourceId sourceId, const Source& source) {
    for (Voice& v : voices_)
        if (v.source == sourceId) ApplyParams(source, v);
}

// voice.applied mirrors what the backend was last given, so Update can call this every frame and
// only real changes are sent.
void AudioDevice::ApplyParams(const Source& source, Voice& voice) {
    const AudioVoiceParams params = ParamsFor(source, voice);
    if (SameParams(params, voice.applied)) return;
    voice.applied = params;
    backend_->SetParams(voice.id, params);
}

// Tries the cheapest way first: reuse an idle voice, then create one up to the limit, then take
// over a one-shot. The returned id is in neither list, and StartVoice enters it in voices_.
AudioVoiceId AudioDevice::AcquireVoice(std::string_view clipName) {
    if (!freeVoices_.empty()) {
        const AudioVoiceId id = freeVoices_.back();
        freeVoices_.pop_back();
        return id;
    }
    // createdVoices_ does not drop on release, since released voices are kept for reuse. If the
    // backend cannot create another, the search goes on below.
    if (createdVoices_ < maxVoices_) {
        if (const AudioVoiceId id = backend_->CreateVoice(); id != 0) {
            ++createdVoices_;
            return id;
        }
    }
    // Out of voices: the one-shot that has sounded longest gives way.
    size_t oldest = voices_.size();
    // voices_.size() stands for none found. With a clip voice of order 4 and one-shots of order 7
    // and 9, the one with 7 is taken; clip voices are passed over.
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].oneShot && (oldest == voices_.size() || voices_[i].order < voices_[oldest].order))
            oldest = i;
    if (oldest == voices_.size()) {
        Log::Error("AudioDevice: no voice free for '" + std::string(clipName) + "'; " +
                   std::to_string(voices_.size()) + " clips are playing");
        return 0;
    }
    const AudioVoiceId id = voices_[oldest].id;
    // The voice skips freeVoices_ because the caller uses it at once; listing it there would hand
    // it out twice.
    backend_->Stop(id);
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(oldest));
    return id;
}

// Later entries move down by one, so a caller looping over voices_ must look at the same index
// again.
void AudioDevice::ReleaseVoice(size_t index) {
    const AudioVoiceId id = voices_[index].id;
    backend_->Stop(id);
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
    freeVoices_.push_back(id);
}

void AudioDevice::StopVoices(AudioSourceId source, bool oneShotsToo) {
    for (size_t i = 0; i < voices_.size();) {
        const Voice& v = voices_[i];
        if (v.source == source && (oneShotsToo || !v.oneShot)) {
            // v refers into voices_ and is stale after this call, so the loop continues without
            // touching it.
            ReleaseVoice(i);
            continue;
        }
        ++i;
    }
}

}  // namespace engine
