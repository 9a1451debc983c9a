/*
 * Makes test audio and measures it. Signals are interleaved 16-bit samples that can be wrapped as
 * WAV bytes, encoded to Ogg Vorbis or written to disk, and the two measuring functions read the
 * same interleaved form, so a recording can be compared with the signal that went in. The byte
 * writers at the top put every number low byte first whatever the host's byte order. Nothing is
 * shared between calls: each function builds its result in local buffers and returns it, or writes
 * it to the given path.
 */
#include "AudioTestSupport.h"

#include <unistd.h>
#include <vorbis/vorbisenc.h>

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

// Low half first, so 0x12345678 goes out as 78 56 34 12.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Takes exactly four characters and leaves out the terminator; a shorter name needs padding, as in
// "fmt " with its space.
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<int16_t> Sine(double frequency, double seconds, double amplitude, int sampleRate, int channels,
                          bool rightSilent) {
    // Rounded to whole frames: 0.25 s at 44100 Hz gives 11025.
    const size_t frames = static_cast<size_t>(std::lround(seconds * sampleRate));
    std::vector<int16_t> out;
    out.reserve(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        // Amplitude has to stay within 1, or the value no longer fits 16 bits. At 0.5 the peak is
        // 16383.5, rounded to 16384.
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
        // 8-bit WAV samples are unsigned with silence at 128, so the high byte is shifted up:
        // -32768 becomes 0, 0 becomes 128 and 32767 becomes 255.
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
        // The size field says 3 although four bytes follow: RIFF leaves the pad byte out of the
        // chunk's size, and a reader has to skip it to find the next chunk.
        PutU32(out, 3);
        out.insert(out.end(), {'a', 'b', 'c', 0});
    }
    if (layout.withFmt) {
        // Bytes in one frame across all channels: 2 channels of 16 bits give 4, and so 176400
        // bytes per second at 44100 Hz.
        const uint32_t blockAlign = static_cast<uint32_t>(channels * layout.bits / 8);
        PutTag(out, "fmt ");
        // The extensible form adds 24 bytes to the basic 16: a 2-byte length field, then the 22
        // bytes it announces (valid bits 2, channel mask 4, GUID 16).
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
        // Overstating adds 4096 to this field only. The RIFF size below is still taken from the
        // bytes really written, so the two disagree on purpose.
        PutU32(out, static_cast<uint32_t>(data.size() + (layout.overstateDataSize ? 4096 : 0)));
        out.insert(out.end(), data.begin(), data.end());
    }
    // The RIFF size leaves out the 8 bytes of the tag and the size field itself, and is known only
    // once all chunks are in place.
    const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
    return out;
}

void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened gives an empty vector.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> OggVorbisBytes(std::span<const int16_t> samples, int channels, int sampleRate,
                                    float quality) {
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // A layout the encoder can't handle ends here with an empty result, which WriteOggVorbis takes
    // as its sign of failure.
    if (vorbis_encode_init_vbr(&info, channels, sampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    // A page only points into the stream's own memory, which the next call on the stream may
    // reuse, so its bytes are copied out at once.
    auto put = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing forces the three headers out now, because Vorbis audio has to begin on a fresh
    // page.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) put(page);

    // Blocks of 1024 frames, then the end of the stream; every finished packet goes into pages.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    // Runs after every write: the encoder holds samples back until a block is complete, so one
    // write may yield no packet or several.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) put(page);
            }
        }
    };
    for (size_t first = 0; first < frames; first += 1024) {
        // The last block is shorter: 11025 frames make ten of 1024 and one of 785.
        const size_t count = std::min<size_t>(1024, frames - first);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] =
                    samples[(first + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        drain();
    }
    // A count of zero tells the encoder that the input has ended, so the drain after it gets the
    // remaining packets, the last one marked as end of stream.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page)) put(page);

    // Taken down in reverse order of setup, since the block refers to the dsp state and that to
    // info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Walks each link page by page and expects whole pages back to back, as OggVorbisBytes makes them.
// Those all carry serial 1, hence the renumbering.
std::vector<uint8_t> ChainOgg(const std::vector<std::vector<uint8_t>>& links) {
    std::vector<uint8_t> out;
    for (size_t link = 0; link < links.size(); ++link) {
        const std::vector<uint8_t>& bytes = links[link];
        size_t at = 0;
        while (at + 27 <= bytes.size()) {
            // A page header is 27 fixed bytes, the last being the segment count, then one length
            // byte per segment. Two segments of 255 and 10 mean a body of 265 and a page of 294
            // bytes.
            const size_t segments = bytes[at + 26];
            size_t body = 0;
            for (size_t i = 0; i < segments; ++i) body += bytes[at + 27 + i];
            std::vector<uint8_t> header(bytes.begin() + static_cast<ptrdiff_t>(at),
                                        bytes.begin() + static_cast<ptrdiff_t>(at + 27 + segments));
            std::vector<uint8_t> data(bytes.begin() + static_cast<ptrdiff_t>(at + 27 + segments),
                                      bytes.begin() + static_cast<ptrdiff_t>(at + 27 + segments + body));
            // Each link its own serial number, and the page's check sum made again.
            const auto serial = static_cast<uint32_t>(link + 1);
            for (int i = 0; i < 4; ++i) header[14 + i] = static_cast<uint8_t>(serial >> (8 * i));
            ogg_page page{header.data(), static_cast<long>(header.size()), data.data(),
                          static_cast<long>(data.size())};
            // Has to follow the new serial, which the sum covers; it is written into the header
            // copy, so the copy is appended only afterwards.
            ogg_page_checksum_set(&page);
            out.insert(out.end(), header.begin(), header.end());
            out.insert(out.end(), data.begin(), data.end());
            at += 27 + segments + body;
        }
    }
    return out;
}

bool WriteOggVorbis(const std::string& path, std::span<const int16_t> samples, int channels, int sampleRate,
                    std::string& whyNot) {
    const std::vector<uint8_t> bytes = OggVorbisBytes(samples, channels, sampleRate);
    if (bytes.empty()) {
        whyNot = "the Vorbis encoder refuses " + std::to_string(channels) + " channels at " +
                 std::to_string(sampleRate) + " Hz";
        return false;
    }
    WriteFile(path, bytes);
    return true;
}

double Rms(std::span<const int16_t> samples, int channels, int channel, size_t firstFrame,
           size_t frameCount) {
    const size_t frames = samples.size() / channels;
    // SIZE_MAX stands for "to the end" and is tested first, since adding a non-zero firstFrame to
    // it would wrap to a small number.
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
        // Only a step from below zero to zero or above counts, so there is one per period and a
        // run of zeros adds none.
        if (samples[(i - 1) * channels + channel] < 0 && samples[i * channels + channel] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    // Crossings enclose one period fewer than their number: at 44100 Hz, three at frames 100, 200
    // and 300 give 2 * 44100 / 200 = 441 Hz. With fewer than two there is no period to measure,
    // hence the 0 above.
    return (crossings - 1) * static_cast<double>(sampleRate) / static_cast<double>(last - first);
}

}  // namespace audiotest
