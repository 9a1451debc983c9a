/*
 * Plays voices as OpenAL sources on one device and context. Open builds the pair and hands it to
 * the backend, which closes it in its destructor. A voice id is the AL source name, and voices_
 * maps it to the clip it holds. Samples are uploaded once per clip into buffers_, which refers to
 * clips only weakly; the voices' own references keep a clip's buffer in use, and Update deletes
 * buffers whose clip has died. AL calls act on the current context, so methods make theirs current
 * first.
 */
#include "engine/audio/OpenAlAudioBackend.h"

#include <algorithm>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 100.0f;

// Logs and clears a pending AL error; true when there was one.
bool AlFailed(std::string_view what) {
    // AL keeps only the first error until it is read, so the failure may come from an earlier
    // unchecked call than the one named.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return false;
    const ALchar* text = alGetString(error);
    Log::Error("OpenAL: " + std::string(what) +
               " failed: " + (text ? text : "error " + std::to_string(error)));
    return true;
}

void ApplyParams(ALuint source, const AudioVoiceParams& params) {
    // Gain tops out at 1, so a boost to 2 plays at 1.
    alSourcef(source, AL_GAIN, std::clamp(params.gain, 0.0f, 1.0f));
    // AL wants a positive pitch; 0 becomes 0.01, so the voice creeps on instead of standing still.
    alSourcef(source, AL_PITCH, std::clamp(params.pitch, kMinPitch, kMaxPitch));
    alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
}

}  // namespace

OpenAlAudioBackend::OpenResult OpenAlAudioBackend::Open(const std::string& deviceName) {
    const std::string shown = deviceName.empty() ? "the default device" : "device '" + deviceName + "'";
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) return {nullptr, "cannot open " + shown};
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        // The message is built before the cleanup because alcGetError needs the device still open.
        const std::string error = "cannot create a context on " + shown + " (ALC error " +
                                  std::to_string(alcGetError(device)) + ")";
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return {nullptr, error};
    }
    alGetError();  // start clean
    // From here on the backend owns the device and the context.
    return {std::make_unique<OpenAlAudioBackend>(Key{}, device, context), ""};
}

OpenAlAudioBackend::OpenAlAudioBackend(Key, ALCdevice* device, ALCcontext* context)
    : device_(device), context_(context) {
    // The plain device string reads "OpenAL Soft" for every device; the enumeration extension names it.
    const bool named = alcIsExtensionPresent(device_, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    const ALCchar* name = alcGetString(device_, named ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    deviceName_ = name ? name : "";
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    MakeCurrent();
    // The order matters. AL refuses to delete a buffer that a source still uses, so sources go
    // before buffers. The context must stop being current before it is destroyed, and it must be
    // gone before its device can close.
    for (auto& [source, clip] : voices_) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    voices_.clear();
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.name);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// The current context is shared by the whole process, so another backend may have switched it
// since the last call.
void OpenAlAudioBackend::MakeCurrent() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

AudioVoiceId OpenAlAudioBackend::CreateVoice() {
    MakeCurrent();
    ALuint source = 0;
    alGenSources(1, &source);
    // 0 tells the caller that no voice was made; it is never entered in voices_.
    if (AlFailed("creating a source") || source == 0) return 0;
    // Sounds are not positional: at the listener, no distance falloff.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    voices_.emplace(source, nullptr);
    return source;
}

void OpenAlAudioBackend::DestroyVoice(AudioVoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    MakeCurrent();
    const ALuint source = voice;
    alSourceStop(source);
    alDeleteSources(1, &source);
    voices_.erase(it);
}

// Returns the clip's AL buffer, uploading it on first use, or 0 on failure. Voices playing the
// same clip share one buffer.
ALuint OpenAlAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        // The key is a bare address, which a later clip can reuse, so a hit counts only if the
        // weak reference still leads to this very clip.
        if (it->second.clip.lock() == clip) return it->second.name;
        // A new clip at a dead one's address; no voice holds the old buffer any more.
        alDeleteBuffers(1, &it->second.name);
        buffers_.erase(it);
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (AlFailed("creating a buffer for '" + clip->Name() + "'")) return 0;
    // Anything but two channels is uploaded as 16-bit mono.
    const ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const auto samples = clip->Samples();
    alBufferData(buffer, format, samples.data(), static_cast<ALsizei>(samples.size_bytes()),
                 clip->SampleRate());
    // A failed upload is not cached, so the next Start of this clip tries again.
    if (AlFailed("uploading '" + clip->Name() + "'")) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_.emplace(clip.get(), Buffer{clip, buffer});
    return buffer;
}

void OpenAlAudioBackend::Start(AudioVoiceId voice, std::shared_ptr<const AudioClip> clip,
                               const AudioVoiceParams& params) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    MakeCurrent();
    const ALuint source = voice;
    // AL does not allow a buffer change on a playing or paused source, so the source is stopped
    // before the old buffer is detached. Any early return below this point leaves the voice silent
    // rather than still playing the old clip.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    it->second = nullptr;
    if (!clip || clip->Frames() == 0) return;
    const ALuint buffer = BufferFor(clip);
    if (buffer == 0) return;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    ApplyParams(source, params);
    alSourcePlay(source);
    if (AlFailed("playing '" + clip->Name() + "'")) return;
    // Holding the clip keeps its weak entry in buffers_ alive, so Update cannot pick the buffer
    // for deletion while the voice plays it. Moved last because the error message above still
    // needs the name.
    it->second = std::move(clip);
}

void OpenAlAudioBackend::SetParams(AudioVoiceId voice, const AudioVoiceParams& params) {
    if (!voices_.contains(voice)) return;
    MakeCurrent();
    ApplyParams(voice, params);
}

void OpenAlAudioBackend::Stop(AudioVoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    MakeCurrent();
    alSourceStop(voice);
    // Detaching frees the buffer for deletion; if this voice held the last reference to the clip,
    // the next Update removes it.
    alSourcei(voice, AL_BUFFER, 0);
    it->second = nullptr;
}

void OpenAlAudioBackend::Pause(AudioVoiceId voice) {
    // State also filters out unknown ids and makes the context current, so neither is repeated
    // here or in Resume.
    if (State(voice) != AudioVoiceState::Playing) return;
    alSourcePause(voice);
}

void OpenAlAudioBackend::Resume(AudioVoiceId voice) {
    // alSourcePlay continues a paused source but restarts a playing one and replays a stopped one,
    // hence the check.
    if (State(voice) != AudioVoiceState::Paused) return;
    alSourcePlay(voice);
}

AudioVoiceState OpenAlAudioBackend::State(AudioVoiceId voice) const {
    if (!voices_.contains(voice)) return AudioVoiceState::Stopped;
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return AudioVoiceState::Playing;
    if (state == AL_PAUSED) return AudioVoiceState::Paused;
    // Covers a source that has never played as well as one that ran out. The latter still holds
    // its clip, and so its buffer, until it is stopped, restarted or destroyed.
    return AudioVoiceState::Stopped;
}

// AL advances playback on its own, so the frame time is unused and only the buffer cleanup is left
// to do.
void OpenAlAudioBackend::Update(float) {
    ReleaseUnusedBuffers();
}

void OpenAlAudioBackend::ReleaseUnusedBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (!it->second.clip.expired()) {
            ++it;
            continue;
        }
        // Done only when there is something to delete, so most passes leave the current context
        // alone.
        MakeCurrent();
        alDeleteBuffers(1, &it->second.name);
        // erase returns the next entry, which is why the loop header has no increment.
        it = buffers_.erase(it);
    }
}

}  // namespace engine
