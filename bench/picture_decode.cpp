// Decoding pictures as the promotion views do: the shipped cover (270 x 480 PNG) through libpng, the same
// picture as a JPEG, and the refusal of a picture whose header claims 12000 x 12000 pixels. Reports the
// process's peak resident memory, which a refused picture must not raise.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "tests/support/PictureBytes.h"

namespace {

std::vector<uint8_t> ReadAsset(const char* path) {
    std::ifstream in(std::string(CHAINSHOT_ASSET_DIR) + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes, bool expectPicture) {
    engine::Log::SetEchoToStderr(false);
    for (auto _ : state) {
        auto texture = engine::Texture::Decode(bytes, "bench");
        if (static_cast<bool>(texture) != expectPicture) state.SkipWithError("unexpected decode result");
        benchmark::DoNotOptimize(texture);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
    state.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_DecodeCoverPng(benchmark::State& state) {
    Decode(state, ReadAsset("pictures/spread/promo_cover_en.png"), true);
}
BENCHMARK(BM_DecodeCoverPng)->Unit(benchmark::kMicrosecond);

void BM_DecodeCoverJpeg(benchmark::State& state) {
    const auto cover = engine::Texture::Decode(ReadAsset("pictures/spread/promo_cover_en.png"), "cover");
    if (!cover) {
        state.SkipWithError("the shipped cover does not decode");
        return;
    }
    Decode(state,
           testsupport::JpegBytes(cover->pixels(), cover->width(), cover->height(),
                                  testsupport::JpegKind::Colour, false, 90),
           true);
}
BENCHMARK(BM_DecodeCoverJpeg)->Unit(benchmark::kMicrosecond);

void BM_RefuseHugePng(benchmark::State& state) {
    // A header of 12000 x 12000 RGBA pixels and the start of its pixel data.
    Decode(state, testsupport::PngHeaderOnly(12000, 12000), false);
}
BENCHMARK(BM_RefuseHugePng)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
