/*
 * Simulates playback with a position per voice instead of sound. Start, Pause, Resume and Stop
 * change a voice's state, and only Update moves its position, so a clip runs out exactly as fast
 * as the caller feeds in time. Unknown voice ids are ignored, and State reports them as stopped.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioClip.h"

namespace engine {

AudioVoiceId NullAudioBackend::CreateVoice() {
    // Ids count up from 1 and are not taken back from destroyed voices, so a stale id finds
    // nothing.
    const AudioVoiceId id = nextId_++;
    voices_.emplace(id, Voice{});
    return id;
}

void NullAudioBackend::DestroyVoice(AudioVoiceId voice) {
    voices_.erase(voice);
}

void NullAudioBackend::Start(AudioVoiceId voice, std::shared_ptr<const AudioClip> clip,
                             const AudioVoiceParams& params) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    v.params = params;
    v.position = 0.0;
    // A null or empty clip leaves the voice stopped and holding nothing. Playing therefore implies
    // a clip with at least one frame, which Update relies on when it reads the length.
    v.state = clip && clip->Frames() > 0 ? AudioVoiceState::Playing : AudioVoiceState::Stopped;
    v.clip = v.state == AudioVoiceState::Playing ? std::move(clip) : nullptr;
}

void NullAudioBackend::SetParams(AudioVoiceId voice, const AudioVoiceParams& params) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = params;
}

void NullAudioBackend::Stop(AudioVoiceId voice) {
    // Resets the parameters and position too, not just the state.
    if (auto it = voices_.find(voice); it != voices_.end()) it->second = Voice{};
}

void NullAudioBackend::Pause(AudioVoiceId voice) {
    auto it = voices_.find(voice);
    if (it != voices_.end() && it->second.state == AudioVoiceState::Playing)
        it->second.state = AudioVoiceState::Paused;
}

void NullAudioBackend::Resume(AudioVoiceId voice) {
    auto it = voices_.find(voice);
    if (it != voices_.end() && it->second.state == AudioVoiceState::Paused)
        it->second.state = AudioVoiceState::Playing;
}

AudioVoiceState NullAudioBackend::State(AudioVoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? AudioVoiceState::Stopped : it->second.state;
}

void NullAudioBackend::Update(float dt) {
    // Written as a negation so that NaN is rejected along with zero and negative steps.
    if (!(dt > 0.0f)) return;
    for (auto& [id, v] : voices_) {
        if (v.state != AudioVoiceState::Playing) continue;
        const double length = v.clip->Length();
        // A step of 0.5 s at pitch 2 moves 1 s through the clip; a negative pitch counts as 0 and
        // holds the position.
        v.position += static_cast<double>(dt) * std::max(v.params.pitch, 0.0f);
        if (v.position < length) continue;
        if (v.params.loop) {
            // Keeps the overshoot: a 1 s loop at 0.9 s that moves 0.25 s lands at 0.15 s. A step
            // longer than several laps works as well.
            v.position = std::fmod(v.position, length);
        } else {
            v.state = AudioVoiceState::Stopped;
            // The clip stays held, so Voices still lists the voice, with its position at the very
            // end.
            v.position = length;
        }
    }
}

std::vector<NullAudioBackend::VoiceInfo> NullAudioBackend::Voices() const {
    std::vector<VoiceInfo> out;
    for (const auto& [id, v] : voices_)
        if (v.clip) out.push_back({id, v.clip->Name(), v.params, v.state, v.position});
    return out;
}

}  // namespace engine
