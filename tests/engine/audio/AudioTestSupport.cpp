#include "AudioTestSupport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

namespace audiotest {
namespace {

void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<int16_t> Sine(double frequency, double seconds, double amplitude, int sampleRate, int channels,
                          bool rightSilent) {
    const size_t frames = static_cast<size_t>(std::lround(seconds * sampleRate));
    std::vector<int16_t> out;
    out.reserve(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate);
        const auto s = static_cast<int16_t>(std::lround(v));
        out.push_back(s);
        if (channels == 2) out.push_back(rightSilent ? int16_t{0} : s);
    }
    return out;
}

std::vector<int16_t> Level(double seconds, double amplitude, int sampleRate) {
    const size_t frames = static_cast<size_t>(std::lround(seconds * sampleRate));
    return std::vector<int16_t>(frames, static_cast<int16_t>(std::lround(amplitude * 32767.0)));
}

std::vector<uint8_t> WavBytes(std::span<const int16_t> samples, int channels, int sampleRate,
                              const WavLayout& layout) {
    std::vector<uint8_t> data;
    for (int16_t s : samples) {
        if (layout.bits == 8)
            data.push_back(static_cast<uint8_t>((s >> 8) + 128));
        else
            PutU16(data, static_cast<uint16_t>(s));
    }
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    PutU32(out, 0);  // patched below
    PutTag(out, "WAVE");
    if (layout.oddChunkBeforeFmt) {
        PutTag(out, "LIST");
        PutU32(out, 3);
        out.insert(out.end(), {'a', 'b', 'c', 0});
    }
    if (layout.withFmt) {
        const uint32_t blockAlign = static_cast<uint32_t>(channels * layout.bits / 8);
        PutTag(out, "fmt ");
        PutU32(out, layout.extensible ? 40 : 16);
        PutU16(out, layout.extensible ? 0xFFFE : layout.formatTag);
        PutU16(out, static_cast<uint32_t>(channels));
        PutU32(out, static_cast<uint32_t>(sampleRate));
        PutU32(out, static_cast<uint32_t>(sampleRate) * blockAlign);
        PutU16(out, blockAlign);
        PutU16(out, static_cast<uint32_t>(layout.bits));
        if (layout.extensible) {
            PutU16(out, 22);
            PutU16(out, static_cast<uint32_t>(layout.bits));
            PutU32(out, channels == 2 ? 3 : 4);  // channel mask
            PutU16(out, layout.formatTag);       // sub-format GUID, tag first
            const uint8_t guidRest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            out.insert(out.end(), std::begin(guidRest), std::end(guidRest));
        }
    }
    if (layout.withData) {
        PutTag(out, "data");
        PutU32(out, static_cast<uint32_t>(data.size() + (layout.overstateDataSize ? 4096 : 0)));
        out.insert(out.end(), data.begin(), data.end());
    }
    const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
    return out;
}

void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteOggVorbis(const std::string& path, std::span<const int16_t> samples, int channels, int sampleRate,
                    std::string& whyNot) {
    // The few libsndfile declarations needed, as in its public sndfile.h.
    struct SfInfo {
        int64_t frames;
        int samplerate;
        int channels;
        int format;
        int sections;
        int seekable;
    };
    constexpr int kSfmWrite = 0x20;
    constexpr int kSfFormatOgg = 0x200000;
    constexpr int kSfFormatVorbis = 0x0060;
    using OpenFn = void* (*)(const char*, int, SfInfo*);
    using WriteFn = int64_t (*)(void*, const short*, int64_t);
    using CloseFn = int (*)(void*);
    using ErrorFn = const char* (*)(void*);

    void* lib = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        whyNot = "libsndfile.so.1 is not installed";
        return false;
    }
    auto open = reinterpret_cast<OpenFn>(dlsym(lib, "sf_open"));
    auto write = reinterpret_cast<WriteFn>(dlsym(lib, "sf_writef_short"));
    auto close = reinterpret_cast<CloseFn>(dlsym(lib, "sf_close"));
    auto error = reinterpret_cast<ErrorFn>(dlsym(lib, "sf_strerror"));
    if (!open || !write || !close || !error) {
        whyNot = "libsndfile lacks sf_open/sf_writef_short/sf_close";
        dlclose(lib);
        return false;
    }
    SfInfo info{0, sampleRate, channels, kSfFormatOgg | kSfFormatVorbis, 0, 0};
    void* file = open(path.c_str(), kSfmWrite, &info);
    if (!file) {
        whyNot = std::string("libsndfile cannot write Ogg Vorbis: ") + error(nullptr);
        dlclose(lib);
        return false;
    }
    const int64_t frames = static_cast<int64_t>(samples.size()) / channels;
    const bool wrote = write(file, samples.data(), frames) == frames;
    close(file);
    dlclose(lib);
    if (!wrote) whyNot = "libsndfile wrote fewer frames than given";
    return wrote;
}

double Rms(std::span<const int16_t> samples, int channels, int channel, size_t firstFrame,
           size_t frameCount) {
    const size_t frames = samples.size() / channels;
    const size_t end = std::min(frames, frameCount == SIZE_MAX ? frames : firstFrame + frameCount);
    if (firstFrame >= end) return 0.0;
    double sum = 0.0;
    for (size_t i = firstFrame; i < end; ++i) {
        const double v = samples[i * channels + channel] / 32768.0;
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(end - firstFrame));
}

double ZeroCrossingFrequency(std::span<const int16_t> samples, int channels, int channel, int sampleRate,
                             size_t firstFrame, size_t frameCount) {
    const size_t frames = samples.size() / channels;
    const size_t end = std::min(frames, frameCount == SIZE_MAX ? frames : firstFrame + frameCount);
    size_t first = 0, last = 0;
    int crossings = 0;
    for (size_t i = firstFrame + 1; i < end; ++i) {
        if (samples[(i - 1) * channels + channel] < 0 && samples[i * channels + channel] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * static_cast<double>(sampleRate) / static_cast<double>(last - first);
}

}  // namespace audiotest
