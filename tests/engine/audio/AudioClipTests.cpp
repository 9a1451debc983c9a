// Decoding clips from WAV and Ogg Vorbis files, and refusing broken or unsupported ones.
#include <gtest/gtest.h>

#include <optional>

#include "AudioTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using audiotest::TempDir;
using audiotest::WavLayout;

// Decodes sounds generated by the audiotest helpers and compares the clips with the samples that
// went in. WAV layouts run as parameterised cases, broken files as a table in one loop, and Ogg
// files are encoded on the spot by a fixture. Each refusal must return null and log an error that
// names the sound and the reason. The last tests cover the limits on length and on decoded memory;
// that memory is counted for the whole program, so they measure against the amount in use
// beforehand and release clips in a set order.
struct WavCase {
    const char* label;
    int channels;
    int sampleRate;
    WavLayout layout;
};

// Adds nothing to the base; TEST_P and the instantiation below need a named class to tie the cases
// to the test.
class WavDecoding : public ::testing::TestWithParam<WavCase> {};

TEST_P(WavDecoding, GivesBackTheSamples) {
    const WavCase& c = GetParam();
    TempDir dir;
    // In stereo cases the last argument keeps the right channel silent, so swapped or mixed
    // channels would show in the sample comparison.
    const auto samples = audiotest::Sine(441.0, 0.1, 0.8, c.sampleRate, c.channels, c.channels == 2);
    const std::string path = dir.File(std::string("blip_") + c.label + ".wav");
    audiotest::WriteFile(path, audiotest::WavBytes(samples, c.channels, c.sampleRate, c.layout));

    LogCapture log;
    const auto clip = AudioClip::Load(path);
    ASSERT_NE(clip, nullptr) << (log.lines().empty() ? "" : log.lines().back().text);
    EXPECT_EQ(clip->Name(), std::string("blip_") + c.label);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->SampleRate(), c.sampleRate);
    // A frame is one sample for each channel: 1600 interleaved stereo samples are 800 frames,
    // which at 8000 Hz last 0.1 s.
    const int64_t frames = static_cast<int64_t>(samples.size()) / c.channels;
    EXPECT_EQ(clip->Frames(), frames);
    EXPECT_DOUBLE_EQ(clip->Length(), static_cast<double>(frames) / c.sampleRate);

    // 8-bit keeps the top byte of each sample; 16-bit is exact.
    ASSERT_EQ(clip->Samples().size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // The shift rounds down, also below zero: 1000 becomes 3 * 256 = 768 and -1000 becomes -4
        // * 256 = -1024.
        const int expected = c.layout.bits == 8 ? (samples[i] >> 8) * 256 : samples[i];
        ASSERT_EQ(clip->Samples()[i], expected) << "sample " << i;
    }
    // The unusual layouts must load without complaint, including the one whose header claims more
    // data than the file has.
    EXPECT_EQ(log.ErrorCount(), 0);
}

// The labels become part of the test names, where GoogleTest allows only letters, digits and
// underscores, and they must be unique. They also name the file and, through it, the clip.
INSTANTIATE_TEST_SUITE_P(Layouts, WavDecoding,
                         ::testing::Values(WavCase{"mono16", 1, 44100, {}}, WavCase{"stereo16", 2, 22050, {}},
                                           WavCase{"mono8", 1, 11025, {.bits = 8}},
                                           WavCase{"stereo8", 2, 8000, {.bits = 8}},
                                           WavCase{"extensible", 2, 48000, {.extensible = true}},
                                           WavCase{"oddchunk", 1, 16000, {.oddChunkBeforeFmt = true}},
                                           WavCase{"overstated", 2, 44100, {.overstateDataSize = true}}),
                         [](const auto& info) { return std::string(info.param.label); });

// The error field is a part of the expected log message, not the whole of it.
struct BrokenCase {
    const char* label;
    std::vector<uint8_t> bytes;
    const char* error;
};

// A short tone of 80 frames at 8 kHz. The channel count goes to both the tone and the header, so
// the six-channel file is consistent and is refused for its count alone.
std::vector<uint8_t> Wav(const WavLayout& layout, int channels = 1) {
    return audiotest::WavBytes(audiotest::Sine(440.0, 0.01, 0.5, 8000, channels), channels, 8000, layout);
}

std::vector<uint8_t> Text(std::string_view s) {
    // The bytes end with the last character; no closing zero is added.
    return {s.begin(), s.end()};
}

TEST(AudioClipLoad, RefusesBrokenAndUnsupportedFiles) {
    std::vector<uint8_t> cutFmt = Wav({});
    // 20 bytes are the 12-byte RIFF header and the 8-byte head of the fmt chunk, so the chunk
    // announces a body that is not there.
    cutFmt.resize(20);
    // The two float cases expect the same message: for an extensible header the format reported is
    // the one stored inside it, not the tag that marks the header as extensible.
    const std::vector<BrokenCase> cases = {
        {"empty", {}, "file is empty"},
        {"text", Text("just some words, not audio"), "not a WAV or Ogg Vorbis file"},
        {"riff-only", Text("RIFF\x10\0\0\0AVI "), "not a RIFF/WAVE file"},
        {"cut-fmt", cutFmt, "fmt chunk runs past the end"},
        {"float", Wav({.bits = 32, .formatTag = 3}), "unsupported sample format 3"},
        {"float-extensible", Wav({.bits = 32, .formatTag = 3, .extensible = true}),
         "unsupported sample format 3"},
        {"24-bit", Wav({.bits = 24}), "unsupported bit depth 24"},
        {"six-channels", Wav({}, 6), "unsupported channel count 6"},
        {"no-fmt", Wav({.withFmt = false}), "no fmt chunk"},
        {"no-data", Wav({.withData = false}), "no data chunk"},
        {"ogg-garbage", Text("OggS but nothing after it that makes sense"), "cannot read Ogg Vorbis"},
    };
    TempDir dir;
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each file is named .wav, the Ogg one too, so the decoder has to be chosen from the first
        // bytes and not from the extension.
        const std::string path = dir.File(std::string(c.label) + ".wav");
        audiotest::WriteFile(path, c.bytes);
        // A new capture for each case, so that an earlier message cannot satisfy a later check.
        LogCapture log;
        EXPECT_EQ(AudioClip::Load(path), nullptr);
        EXPECT_TRUE(log.Contains(path, LogLevel::Error));
        EXPECT_TRUE(log.Contains(c.error, LogLevel::Error))
            << (log.lines().empty() ? "" : log.lines()[0].text);
    }

    LogCapture log;
    EXPECT_EQ(AudioClip::Load(dir.File("missing.ogg")), nullptr);
    EXPECT_TRUE(log.Contains("missing.ogg': cannot open the file", LogLevel::Error));
}

TEST(AudioClipLoad, ReadsFromMemoryUnderTheGivenName) {
    const auto samples = audiotest::Sine(300.0, 0.05, 0.5, 22050, 2);
    const auto bytes = audiotest::WavBytes(samples, 2, 22050);
    const auto clip = AudioClip::LoadFromMemory("menu_click", bytes);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "menu_click");
    EXPECT_EQ(clip->Channels(), 2);

    LogCapture log;
    // 30 bytes end inside the body of the fmt chunk. With no path to report, the error has to
    // carry the name the caller gave.
    EXPECT_EQ(AudioClip::LoadFromMemory("broken_click", std::span(bytes).first(30)), nullptr);
    EXPECT_TRUE(log.Contains("'broken_click'", LogLevel::Error));
}

TEST(AudioClipFromSamples, ChecksChannelsRateAndFrames) {
    // 4410 samples are 4410 mono frames, 0.1 s at 44100 Hz; below, the same number in stereo makes
    // 2205 frames, 0.1 s at 22050 Hz.
    const auto mono = AudioClip::FromSamples("tone", std::vector<int16_t>(4410, 100), 1, 44100);
    ASSERT_NE(mono, nullptr);
    EXPECT_DOUBLE_EQ(mono->Length(), 0.1);
    const auto stereo = AudioClip::FromSamples("tone2", std::vector<int16_t>(4410, 100), 2, 22050);
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->Frames(), 2205);
    EXPECT_DOUBLE_EQ(stereo->Length(), 0.1);

    LogCapture log;
    EXPECT_EQ(AudioClip::FromSamples("three", std::vector<int16_t>(30), 3, 44100), nullptr);
    EXPECT_EQ(AudioClip::FromSamples("norate", std::vector<int16_t>(30), 1, 0), nullptr);
    // 31 samples cannot be split into stereo frames: the last one would lack its right channel.
    EXPECT_EQ(AudioClip::FromSamples("halfframe", std::vector<int16_t>(31), 2, 44100), nullptr);
    EXPECT_EQ(log.ErrorCount(), 3);
    EXPECT_TRUE(log.Contains("'three'"));
    EXPECT_TRUE(log.Contains("'halfframe'"));
}

// Ogg files are made at test time with libvorbisenc.
class OggDecoding : public ::testing::Test {
protected:
    // The file's path, or nullopt with the reason in whyNot.
    std::optional<std::string> WriteOgg(const std::string& name, const std::vector<int16_t>& samples,
                                        int channels, int rate) {
        // GoogleTest builds a new fixture for each test, so the folder and whyNot are never shared
        // between tests.
        const std::string path = dir.File(name);
        if (!audiotest::WriteOggVorbis(path, samples, channels, rate, whyNot)) return std::nullopt;
        return path;
    }
    TempDir dir;
    std::string whyNot;
};

TEST_F(OggDecoding, DecodesMonoAndStereo) {
    struct Case {
        int channels;
        int rate;
    };
    for (const Case c : {Case{1, 22050}, Case{2, 44100}}) {
        SCOPED_TRACE(c.channels);
        // Left 440 Hz; right, when there is one, silent, to see the channels stay apart.
        const auto samples = audiotest::Sine(440.0, 0.5, 0.5, c.rate, c.channels, true);
        const auto path =
            WriteOgg("theme" + std::to_string(c.channels) + ".ogg", samples, c.channels, c.rate);
        // A failed encoding stops the test here with the encoder's reason, so it is not mistaken
        // for a decoding fault.
        ASSERT_TRUE(path) << whyNot;

        LogCapture log;
        const auto clip = AudioClip::Load(*path);
        ASSERT_NE(clip, nullptr) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_EQ(clip->Name(), "theme" + std::to_string(c.channels));
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->SampleRate(), c.rate);
        EXPECT_NEAR(clip->Length(), 0.5, 0.01);
        // Lossy, but the tone survives: level and pitch of the left channel match the input.
        const size_t skip = static_cast<size_t>(c.rate / 20);  // past the codec's start-up
        // Both sides are measured over the same stretch, a quarter of a second that starts 50 ms
        // in, so the comparison does not depend on where the codec's start-up ends.
        EXPECT_NEAR(audiotest::Rms(clip->Samples(), c.channels, 0, skip, c.rate / 4),
                    audiotest::Rms(samples, c.channels, 0, skip, c.rate / 4), 0.02);
        EXPECT_NEAR(audiotest::ZeroCrossingFrequency(clip->Samples(), c.channels, 0, c.rate), 440.0, 4.0);
        if (c.channels == 2) {
            // Not exactly zero, because a lossy codec may leave a trace of noise in a silent
            // channel.
            EXPECT_LT(audiotest::Rms(clip->Samples(), 2, 1), 0.01);
        }
    }
}

TEST_F(OggDecoding, RefusesTruncatedAndSurroundFiles) {
    const auto path = WriteOgg("full.ogg", audiotest::Sine(440.0, 0.5, 0.5, 22050), 1, 22050);
    ASSERT_TRUE(path) << whyNot;
    auto bytes = audiotest::ReadFile(*path);
    // Without this check, resize would pad a shorter file with zeros instead of cutting it.
    ASSERT_GT(bytes.size(), 200u);
    bytes.resize(200);  // inside the headers
    const std::string cut = dir.File("cut.ogg");
    audiotest::WriteFile(cut, bytes);

    std::vector<int16_t> three;
    // Writes each mono sample three times in a row, which makes one interleaved three-channel
    // frame. The result is a valid file, so only its channel count can be the reason for the
    // refusal.
    for (int16_t s : audiotest::Sine(440.0, 0.2, 0.5, 22050)) three.insert(three.end(), {s, s, s});
    const auto surround = WriteOgg("surround.ogg", three, 3, 22050);
    ASSERT_TRUE(surround) << whyNot;

    LogCapture log;
    EXPECT_EQ(AudioClip::Load(cut), nullptr);
    EXPECT_TRUE(log.Contains("cut.ogg': cannot read Ogg Vorbis", LogLevel::Error));
    EXPECT_EQ(AudioClip::Load(*surround), nullptr);
    EXPECT_TRUE(log.Contains("surround.ogg': unsupported channel count 3", LogLevel::Error));
}

TEST(OggLimits, ChainedStreamsPlayOnUntilTheyChangeLayoutOrRunTooLong) {
    // One second of near-silence at 8 kHz, mono and stereo.
    const auto mono = audiotest::OggVorbisBytes(audiotest::Sine(440.0, 1.0, 0.01, 8000, 1), 1, 8000, 0.0f);
    const auto stereo = audiotest::OggVorbisBytes(audiotest::Sine(440.0, 1.0, 0.01, 8000, 2), 2, 8000, 0.0f);
    ASSERT_FALSE(mono.empty());
    ASSERT_FALSE(stereo.empty());
    LogCapture log;

    // A chained Ogg file is several complete streams placed end to end; links with the same layout
    // are joined into one clip.
    const auto three = audiotest::ChainOgg({mono, mono, mono});
    const auto clip = AudioClip::LoadFromMemory("three", three);
    ASSERT_NE(clip, nullptr) << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_NEAR(clip->Length(), 3.0, 0.01) << "the links play one after another";

    // The second link has two channels where the first has one, and a clip has a single channel
    // count for all its samples.
    EXPECT_EQ(AudioClip::LoadFromMemory("switch", audiotest::ChainOgg({mono, stereo})), nullptr);
    EXPECT_TRUE(log.Contains("'switch': the stream changes its channel count or sample rate part-way",
                             LogLevel::Error));

    // Vorbis packs silence into a few bytes a second: the decoded length is bounded, not the file size.
    const std::vector<std::vector<uint8_t>> links(601, mono);
    // 601 links of one second each go just over the 600 s limit.
    const auto long_ = audiotest::ChainOgg(links);
    EXPECT_EQ(AudioClip::LoadFromMemory("endless", long_), nullptr);
    EXPECT_TRUE(log.Contains("'endless': the sound is longer than 600 s", LogLevel::Error));
}

TEST(OggLimits, ASoundWhoseSamplesGoOverTheGameBudgetIsRefusedWhileDecoding) {
    // 599 s of stereo at 192 kHz, under the length limit, decodes to 460 MB: more than the whole budget of
    // the game's decoded sounds and pictures. Decoding stops once the samples would not fit.
    const auto second =
        audiotest::OggVorbisBytes(audiotest::Sine(440.0, 1.0, 0.01, 192000, 2), 2, 192000, 0.0f);
    ASSERT_FALSE(second.empty());
    // 599 s * 192000 frames * 2 channels * 2 bytes = 460,032,000 bytes.
    const auto long_ = audiotest::ChainOgg(std::vector<std::vector<uint8_t>>(599, second));
    // Taken as a baseline, so the checks hold even if something else already uses part of the
    // budget.
    const uint64_t before = DecodedMemory::InUse();
    LogCapture log;
    // The second attempt would fail differently, or leave memory counted, if the first refusal had
    // not given back what it had claimed.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(AudioClip::LoadFromMemory("long" + std::to_string(i), long_), nullptr);
    EXPECT_EQ(log.ErrorCount(), 2);
    // The message says "over" because decoding stops part-way, before the full size is known.
    EXPECT_TRUE(
        log.Contains("'long1': decoded, it takes over 256 MB, more than is left of the 256 MB budget "
                     "for the game's decoded sounds and pictures",
                     LogLevel::Error))
        << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_EQ(DecodedMemory::InUse(), before);

    // Clips that fit hold their part of the budget while they live; a WAV is judged from its header.
    DecodedMemory::SetBudget(uint64_t{3} << 20);
    // 10 s * 48000 * 2 channels * 2 bytes = 1,920,000 bytes. One such clip fits in the 3 MB
    // budget, two do not.
    const auto wav = audiotest::WavBytes(audiotest::Sine(440.0, 10.0, 0.5, 48000, 2), 2, 48000);  // 1.8 MB
    auto first = AudioClip::LoadFromMemory("first", wav);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DecodedMemory::InUse(), before + first->Samples().size_bytes());
    EXPECT_EQ(AudioClip::LoadFromMemory("second", wav), nullptr);
    EXPECT_TRUE(log.Contains("'second': decoded, it takes 2 MB, more than is left of the 3 MB budget",
                             LogLevel::Error));
    // Dropping the only owner returns the clip's share, so the same bytes that were just refused
    // now load.
    first.reset();
    EXPECT_NE(AudioClip::LoadFromMemory("third", wav), nullptr);
    DecodedMemory::SetBudget(0);
}

}  // namespace
}  // namespace engine
