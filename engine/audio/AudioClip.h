// A decoded sound: 16-bit PCM samples, mono or stereo, at a sample rate; loaded from WAV or Ogg Vorbis.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/DecodedMemory.h"

namespace engine {

class AudioClip {
    // Keeps construction inside Load/FromSamples, which check their input.
    struct Key {
        explicit Key() = default;
    };

public:
    // Reads a .wav (8/16-bit PCM, mono/stereo) or .ogg (Vorbis, mono/stereo) file; the format is told by
    // its first bytes. The clip is named after the file without folder and extension.
    // Returns nullptr and logs what failed when the file is missing, broken or of another format. Ogg
    // Vorbis is read front to back; a chained stream plays its links in turn as long as they keep one
    // channel count and rate, and a sound longer than ten minutes is refused, as is one whose samples go
    // over what is left of the game's budget for decoded sounds and pictures (DecodedMemory).
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // The same from bytes already in memory (an asset read another way).
    static std::shared_ptr<AudioClip> LoadFromMemory(std::string name, std::span<const uint8_t> bytes);
    // Wraps generated samples (interleaved when stereo). Returns nullptr and logs on a channel count other
    // than 1 or 2, a sample rate <= 0 or a sample count that is not a whole number of frames.
    // `memory` is the samples' part of the game's budget for decoded sounds and pictures, when decoded.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int channels, int sampleRate,
                                                  DecodedMemory::Share memory = {});

    AudioClip(Key, std::string name, std::vector<int16_t> samples, int channels, int sampleRate,
              DecodedMemory::Share memory);

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    // Sample frames (one sample per channel).
    int64_t Frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    // Seconds at pitch 1.
    double Length() const { return static_cast<double>(Frames()) / sampleRate_; }
    // Interleaved samples, Frames() * Channels() of them.
    std::span<const int16_t> Samples() const { return samples_; }

private:
    std::string name_;
    std::vector<int16_t> samples_;
    DecodedMemory::Share memory_;
    int channels_;
    int sampleRate_;
};

// Scene fields of clips read {"asset": "sounds/hit.wav"}: a .wav or .ogg under the asset folder, loaded
// once per path.
template <>
struct AssetLoader<AudioClip> {
    static std::shared_ptr<AudioClip> Load(const std::vector<uint8_t>& bytes, std::string_view assetPath);
};

}  // namespace engine
