/*
 * Turns WAV or Ogg Vorbis bytes into interleaved 16-bit samples and wraps them in a shared clip.
 * Loading from a path and from memory takes one route: the leading bytes pick a decoder, which
 * returns samples or an error text, and a last step logs the error or books the samples' memory
 * and builds the clip. While decoding, the memory budget is only asked whether the samples would
 * fit; the share is taken afterwards and then held by the clip. Generated samples enter at the
 * final argument checks and bring their share along.
 */
#include "engine/audio/AudioClip.h"

// The stdio-based callbacks are not used: clips are decoded from memory.
#define OV_EXCLUDE_STATIC_CALLBACKS 1
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// What a decoder produced, or why it could not.
struct Decoded {
    std::vector<int16_t> samples;
    int channels = 0;
    int sampleRate = 0;
    // Empty means success. Finish tells the two outcomes apart by this field alone, so every
    // failure needs a text.
    std::string error;
};

Decoded Failure(std::string why) {
    Decoded d;
    d.error = std::move(why);
    return d;
}

// Little-endian on any host: the bytes 0x44 0xAC give 0xAC44, which is 44100. The caller makes
// sure that at + 1 lies inside b.
uint16_t ReadU16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Each byte is widened before its shift, because a byte of 0x80 or more moved up 24 bits would not
// fit a signed int.
uint32_t ReadU32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// A tag that would reach past the end is simply no match, so short input can be probed without a
// length check first.
bool HasTag(std::span<const uint8_t> b, size_t at, std::string_view tag) {
    if (at + tag.size() > b.size()) return false;
    for (size_t i = 0; i < tag.size(); ++i)
        if (b[at + i] != static_cast<uint8_t>(tag[i])) return false;
    return true;
}

// The refusal of a sound whose samples do not fit what is left of the game's budget.
std::string OverBudget(uint64_t bytes, bool atLeast = false) {
    // With atLeast the amount is only what had been decoded when the check failed, not the sound's
    // full size, hence the "over".
    return "decoded, it takes " + std::string(atLeast ? "over " : "") +
           DecodedMemory::Megabytes(bytes, atLeast) + ", more than is left of the " +
           DecodedMemory::Megabytes(DecodedMemory::Budget()) +
           " budget for the game's decoded sounds and pictures (" +
           DecodedMemory::Megabytes(DecodedMemory::InUse()) + " in use)";
}

// Limits that keep any file, however built, to a bounded decode.
constexpr long kMaxSampleRate = 192000;
// Applied to Ogg Vorbis, where little input can expand to many samples. A WAV yields at most two
// bytes of samples per input byte, so its own size bounds it.
constexpr int kMaxClipSeconds = 600;

constexpr uint16_t kWavePcm = 1;
constexpr uint16_t kWaveExtensible = 0xFFFE;

// RIFF/WAVE with integer PCM, 8 or 16 bits, one or two channels.
Decoded DecodeWav(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || !HasTag(bytes, 0, "RIFF") || !HasTag(bytes, 8, "WAVE"))
        return Failure("not a RIFF/WAVE file");

    std::optional<std::span<const uint8_t>> fmt;
    std::optional<std::span<const uint8_t>> data;
    size_t at = 12;
    // Walks the chunks, each a 4-byte tag, a 4-byte size and a body. Nothing is decoded until the
    // walk ends, so fmt and data may come in either order; a repeated one replaces the earlier.
    while (at + 8 <= bytes.size()) {
        const uint32_t size = ReadU32(bytes, at + 4);
        const size_t body = at + 8;
        const size_t available = bytes.size() - body;
        if (HasTag(bytes, at, "data")) {
            // Streaming writers leave the size open; take what is there.
            data = bytes.subspan(body, std::min<size_t>(size, available));
        } else if (HasTag(bytes, at, "fmt ")) {
            if (size > available) return Failure("fmt chunk runs past the end of the file");
            fmt = bytes.subspan(body, size);
        }
        // A chunk that claims more than is left has to be the last; going on would move the
        // position past the end.
        if (size > available) break;
        // From 12, a 16-byte body leads to 36, and a 17-byte one to 38 with its pad byte.
        at = body + size + (size & 1u);  // chunks are padded to an even length
    }
    if (!fmt) return Failure("no fmt chunk");
    if (fmt->size() < 16) return Failure("fmt chunk too short (" + std::to_string(fmt->size()) + " bytes)");

    uint16_t format = ReadU16(*fmt, 0);
    const int channels = ReadU16(*fmt, 2);
    const uint32_t sampleRate = ReadU32(*fmt, 4);
    const int bits = ReadU16(*fmt, 14);
    // The outer code only says that the real one sits further in. Swapping it in here lets the
    // single PCM check below serve both layouts.
    if (format == kWaveExtensible) {
        if (fmt->size() < 40) return Failure("extensible fmt chunk too short");
        format = ReadU16(*fmt, 24);  // first two bytes of the sub-format GUID
    }
    if (format != kWavePcm)
        return Failure("unsupported sample format " + std::to_string(format) + "; only integer PCM is read");
    if (bits != 8 && bits != 16)
        return Failure("unsupported bit depth " + std::to_string(bits) + "; only 8 and 16 are read");
    if (channels != 1 && channels != 2)
        return Failure("unsupported channel count " + std::to_string(channels) +
                       "; only mono and stereo are read");
    if (sampleRate == 0 || sampleRate > 768000)
        return Failure("bad sample rate " + std::to_string(sampleRate));
    if (!data) return Failure("no data chunk");

    const size_t bytesPerSample = static_cast<size_t>(bits / 8);
    // The division drops a cut-off last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame, give
    // 2 frames. The checks on bits and channels above keep the divisor from being zero.
    const size_t frames = data->size() / (bytesPerSample * channels);
    // Asked before the resize, so a refused sound costs no allocation.
    if (!DecodedMemory::Fits(frames * channels * sizeof(int16_t)))
        return Failure(OverBudget(frames * channels * sizeof(int16_t)));
    Decoded out;
    out.channels = channels;
    out.sampleRate = static_cast<int>(sampleRate);
    out.samples.resize(frames * channels);
    for (size_t i = 0; i < out.samples.size(); ++i) {
        // 8-bit samples are unsigned around 128, 16-bit ones signed. Thus 0 becomes -32768, 128
        // becomes 0 and 255 becomes 32512.
        if (bits == 8)
            out.samples[i] = static_cast<int16_t>(((*data)[i] - 128) * 256);
        else
            out.samples[i] = static_cast<int16_t>(ReadU16(*data, i * 2));
    }
    return out;
}

std::string VorbisErrorText(int error) {
    switch (error) {
        case OV_EREAD:
            return "the data cannot be read";
        case OV_ENOTVORBIS:
            return "not Vorbis data";
        case OV_EVERSION:
            return "an unsupported Vorbis version";
        case OV_EBADHEADER:
            return "a broken Vorbis header";
        case OV_EFAULT:
            return "the decoder failed";
        case OV_EBADLINK:
            return "a broken link in the stream";
        case OV_EINVAL:
            return "the stream cannot be decoded";
        default:
            return "Vorbis decoder error " + std::to_string(error);
    }
}

// The bytes in memory as the stream vorbisfile reads; no seek or tell, so it reads front to back once.
struct OggSource {
    std::span<const uint8_t> bytes;
    // Never exceeds bytes.size(), which keeps the subtraction in ReadOgg from wrapping around.
    size_t at = 0;
};

// Follows fread: returns the number of whole items copied, 0 at the end. With 10 bytes left and
// items of 4, it copies 2 and advances by 8.
size_t ReadOgg(void* into, size_t size, size_t count, void* source) {
    auto* ogg = static_cast<OggSource*>(source);
    if (size == 0) return 0;
    const size_t items = std::min(count, (ogg->bytes.size() - ogg->at) / size);
    std::memcpy(into, ogg->bytes.data() + ogg->at, items * size);
    ogg->at += items * size;
    return items;
}

// Ogg Vorbis through libvorbisfile, decoded whole to 16-bit. Every stream ends: each read either gives
// samples, whose total is bounded, or uses up input.
Decoded DecodeOgg(std::span<const uint8_t> bytes) {
    OggSource source{bytes, 0};
    OggVorbis_File file;
    std::memset(&file, 0, sizeof file);
    // ov_clear is safe on a cleared struct too, so it runs on every path, a failed open included.
    struct Clearer {
        // Declared after source and file, so it is destroyed before them and ov_clear still finds
        // both alive.
        OggVorbis_File* file;
        ~Clearer() { ov_clear(file); }
    } clearer{&file};
    const ov_callbacks callbacks{ReadOgg, nullptr, nullptr, nullptr};
    if (const int opened = ov_open_callbacks(&source, &file, nullptr, 0, callbacks); opened < 0)
        return Failure("cannot read Ogg Vorbis: " + VorbisErrorText(opened));

    const vorbis_info* info = ov_info(&file, -1);
    if (!info) return Failure("cannot read Ogg Vorbis: no stream information");
    if (info->channels != 1 && info->channels != 2)
        return Failure("unsupported channel count " + std::to_string(info->channels) +
                       "; only mono and stereo are read");
    if (info->rate <= 0 || info->rate > kMaxSampleRate)
        return Failure("bad sample rate " + std::to_string(info->rate));
    // Copied out because the stream information can differ in a later link; the loop compares each
    // link against these first values.
    const int channels = info->channels;
    const long rate = info->rate;
    // Counts samples, not frames: 48000 Hz stereo allows 48000 * 600 * 2 = 57,600,000. The rate
    // limit above keeps the product small enough for size_t.
    const size_t maxSamples = static_cast<size_t>(rate) * kMaxClipSeconds * channels;

    Decoded out;
    out.channels = channels;
    out.sampleRate = static_cast<int>(rate);
    std::vector<int16_t> chunk(4096);
    for (;;) {
        int link = 0;
        // The result is in bytes and may be less than a full chunk. The arguments ask for signed
        // 16-bit words in the host's byte order, so the chunk needs no conversion.
        const long got = ov_read(&file, reinterpret_cast<char*>(chunk.data()),
                                 static_cast<int>(chunk.size() * sizeof(int16_t)),
                                 std::endian::native == std::endian::big ? 1 : 0, 2, 1, &link);
        if (got == 0) break;
        // A gap (lost or damaged pages, or the seam between chained links) has used up input, so the
        // loop still ends with the data.
        if (got == OV_HOLE) continue;
        // Has to follow the OV_HOLE test, since that code is negative too.
        if (got < 0) return Failure("cannot decode Ogg Vorbis: " + VorbisErrorText(static_cast<int>(got)));
        // A chained stream may switch to another layout; a clip keeps one.
        const vorbis_info* now = ov_info(&file, -1);
        if (!now || now->channels != channels || now->rate != rate)
            return Failure("the stream changes its channel count or sample rate part-way");
        const size_t samples = static_cast<size_t>(got) / sizeof(int16_t);
        if (out.samples.size() + samples > maxSamples)
            return Failure("the sound is longer than " + std::to_string(kMaxClipSeconds) + " s");
        // Stopped as soon as the samples would not fit: the whole sound is never decoded first.
        if (!DecodedMemory::Fits((out.samples.size() + samples) * sizeof(int16_t)))
            return Failure(OverBudget((out.samples.size() + samples) * sizeof(int16_t), true));
        // Only the first part of the chunk is new; the rest may be left from an earlier pass.
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(samples));
    }
    // Whole frames only: a cut-off last frame is dropped.
    out.samples.resize(out.samples.size() - out.samples.size() % static_cast<size_t>(channels));
    if (out.samples.empty()) return Failure("Ogg Vorbis stream holds no audio");
    return out;
}

std::shared_ptr<AudioClip> Finish(std::string name, Decoded decoded, std::string_view where) {
    if (!decoded.error.empty()) {
        Log::Error("AudioClip: cannot load '" + std::string(where) + "': " + decoded.error);
        return nullptr;
    }
    // The Fits calls while decoding reserve nothing, so the booking can still be refused here.
    std::optional<DecodedMemory::Share> share = DecodedMemory::Take(decoded.samples.size() * sizeof(int16_t));
    if (!share) {
        Log::Error("AudioClip: cannot load '" + std::string(where) +
                   "': " + OverBudget(decoded.samples.size() * sizeof(int16_t)));
        return nullptr;
    }
    // The share is passed by value: if FromSamples refuses the samples, it is released along with
    // them.
    return AudioClip::FromSamples(std::move(name), std::move(decoded.samples), decoded.channels,
                                  decoded.sampleRate, std::move(*share));
}

// The content alone picks the decoder; a file's extension plays no part.
Decoded Decode(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return Failure("file is empty");
    if (HasTag(bytes, 0, "RIFF")) return DecodeWav(bytes);
    if (HasTag(bytes, 0, "OggS")) return DecodeOgg(bytes);
    return Failure("not a WAV or Ogg Vorbis file");
}

}  // namespace

// Checks nothing itself. Frames() divides by the channel count and Length() by the sample rate, so
// neither may be zero.
AudioClip::AudioClip(Key, std::string name, std::vector<int16_t> samples, int channels, int sampleRate,
                     DecodedMemory::Share memory)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      memory_(std::move(memory)),
      channels_(channels),
      sampleRate_(sampleRate) {}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Error("AudioClip: cannot load '" + path + "': cannot open the file");
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    if (file.bad()) {
        Log::Error("AudioClip: cannot load '" + path + "': read error");
        return nullptr;
    }
    // The clip made from "sounds/hit.wav" is named "hit", while log lines keep the full path.
    return Finish(std::filesystem::path(path).stem().string(), Decode(bytes), path);
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::string name, std::span<const uint8_t> bytes) {
    // A copy for the log, because name is moved away in the call that also needs the text.
    const std::string where = name;
    return Finish(std::move(name), Decode(bytes), where);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int channels, int sampleRate, DecodedMemory::Share memory) {
    if (channels != 1 && channels != 2) {
        Log::Error("AudioClip: '" + name + "' has " + std::to_string(channels) +
                   " channels; only mono and stereo are supported");
        return nullptr;
    }
    if (sampleRate <= 0) {
        Log::Error("AudioClip: '" + name + "' has a bad sample rate " + std::to_string(sampleRate));
        return nullptr;
    }
    // Only stereo can fail here: 7 samples leave a remainder of 1. No samples at all pass and make
    // a clip of length 0.
    if (samples.size() % channels != 0) {
        Log::Error("AudioClip: '" + name + "' has " + std::to_string(samples.size()) +
                   " samples, not a whole number of stereo frames");
        return nullptr;
    }
    return std::make_shared<AudioClip>(Key{}, std::move(name), std::move(samples), channels, sampleRate,
                                       std::move(memory));
}

}  // namespace engine
