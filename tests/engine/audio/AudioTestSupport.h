// Helpers for the audio tests: generated signals, WAV bytes, a temporary folder, Ogg files through
// libvorbisenc.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/TemporaryFolder.h"

namespace audiotest {

// A sine at amplitude (0..1 of full scale); stereo repeats it on both channels unless rightSilent.
std::vector<int16_t> Sine(double frequency, double seconds, double amplitude, int sampleRate,
                          int channels = 1, bool rightSilent = false);
// A constant level (0..1 of full scale), mono.
std::vector<int16_t> Level(double seconds, double amplitude, int sampleRate);

struct WavLayout {
    int bits = 16;                   // 8 or 16 are encoded as PCM; anything else only goes into the header
    uint16_t formatTag = 1;          // 1 = PCM, 3 = float
    bool extensible = false;         // WAVE_FORMAT_EXTENSIBLE with formatTag as the sub-format
    bool oddChunkBeforeFmt = false;  // an odd-sized LIST chunk (with its pad byte) ahead of fmt
    bool overstateDataSize = false;  // data size field larger than the bytes that follow
    bool withFmt = true;
    bool withData = true;
};
// A RIFF/WAVE file holding the samples (converted to 8-bit when layout.bits == 8).
std::vector<uint8_t> WavBytes(std::span<const int16_t> samples, int channels, int sampleRate,
                              const WavLayout& layout = {});

// A folder under the system temp folder, removed with everything in it when this goes.
class TempDir : public engine::TemporaryFolder {
public:
    TempDir() : TemporaryFolder("chainshot-audio") {}
    const std::filesystem::path& Path() const { return path(); }
    std::string File(const std::string& name) const { return (path() / name).string(); }
};

void WriteFile(const std::string& path, std::span<const uint8_t> bytes);
std::vector<uint8_t> ReadFile(const std::string& path);

// Encodes Ogg Vorbis with libvorbisenc at a quality from -0.1 to 1; empty when the encoder refuses the
// layout.
std::vector<uint8_t> OggVorbisBytes(std::span<const int16_t> samples, int channels, int sampleRate,
                                    float quality = 0.4f);
// Ogg files played one after another as one chained stream: each link gets its own serial number.
std::vector<uint8_t> ChainOgg(const std::vector<std::vector<uint8_t>>& links);
// The same, written to a file; false with a reason when the encoder refuses.
bool WriteOggVorbis(const std::string& path, std::span<const int16_t> samples, int channels, int sampleRate,
                    std::string& whyNot);

// Root mean square of one channel, in full-scale units (0..1).
double Rms(std::span<const int16_t> samples, int channels, int channel, size_t firstFrame = 0,
           size_t frameCount = SIZE_MAX);
// Frequency from upward zero crossings of one channel.
double ZeroCrossingFrequency(std::span<const int16_t> samples, int channels, int channel, int sampleRate,
                             size_t firstFrame = 0, size_t frameCount = SIZE_MAX);

}  // namespace audiotest
