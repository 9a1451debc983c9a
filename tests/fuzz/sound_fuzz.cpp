// Sounds from files (WAV and Ogg Vorbis): a clip that loads is mono or stereo at a sane rate, holds whole
// frames, and is no longer than its source can honestly give; a refusal holds nothing.
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/audio/AudioClip.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const auto clip = engine::AudioClip::LoadFromMemory("fuzz input", std::span<const uint8_t>(data, size));
    if (!clip) return 0;
    fuzz::Check(clip->Channels() == 1 || clip->Channels() == 2, "a clip is mono or stereo");
    fuzz::Check(clip->SampleRate() > 0 && clip->SampleRate() <= 768000, "a clip has a sane sample rate");
    fuzz::Check(clip->Samples().size() % static_cast<size_t>(clip->Channels()) == 0,
                "a clip holds whole frames");
    fuzz::Check(clip->Frames() > 0 || std::memcmp(data, "RIFF", 4) == 0, "an Ogg clip holds sound");
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) {
        // Vorbis can pack silence tightly, so only the decoder's own bound holds for any input.
        fuzz::Check(clip->Length() <= 600.0, "an Ogg clip is at most ten minutes long");
    } else {
        // PCM: one sample takes at least one byte of the file.
        fuzz::Check(clip->Samples().size() <= size, "a WAV clip holds no more samples than its bytes");
    }
    return 0;
}
