// Decoding pictures as the promotion views do: the shipped cover (270 x 480 PNG) through libpng, the same
// picture as a JPEG, and the refusal of a picture whose header claims 12000 x 12000 pixels. Reports the
// process's peak resident memory, which a refused picture must not raise.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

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

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* kind, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> body(kind, kind + 4);
    body.insert(body.end(), data.begin(), data.end());
    PutBe32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), body.begin(), body.end());
    PutBe32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A PNG header of 12000 x 12000 RGBA pixels followed by the start of its pixel data.
std::vector<uint8_t> HugePngStart() {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    PutBe32(header, 12000);
    PutBe32(header, 12000);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    PutChunk(png, "IHDR", header);
    std::vector<uint8_t> row(1 + 12000 * 4, 0);
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(row.size())));
    uLongf size = static_cast<uLongf>(packed.size());
    compress(packed.data(), &size, row.data(), static_cast<uLong>(row.size()));
    packed.resize(size);
    PutChunk(png, "IDAT", packed);
    return png;
}

std::vector<uint8_t> AsJpeg(const engine::Texture& picture) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width());
    cinfo.image_height = static_cast<JDIMENSION>(picture.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(
            &picture.pixels()[static_cast<size_t>(cinfo.next_scanline) * picture.width() * 4]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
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
    Decode(state, AsJpeg(*cover), true);
}
BENCHMARK(BM_DecodeCoverJpeg)->Unit(benchmark::kMicrosecond);

void BM_RefuseHugePng(benchmark::State& state) {
    Decode(state, HugePngStart(), false);
}
BENCHMARK(BM_RefuseHugePng)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
