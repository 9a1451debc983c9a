// Picture decoding: every PNG layout and JPEG kind to the same RGBA, pictures over the budget refused
// from their header before a pixel is allocated, damaged files refused with the reason, and pixels
// decoded once into the texture's own buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureDecoder.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/PictureBytes.h"

namespace engine {
namespace {

using testsupport::PngLayout;

// A 4x3 picture of six colours with varied alpha; grey values sit in the red channel.
std::vector<uint8_t> Sample() {
    const uint8_t colours[6][4] = {{255, 0, 0, 255},   {0, 255, 0, 255}, {0, 0, 255, 128},
                                   {255, 255, 255, 0}, {0, 0, 0, 255},   {200, 120, 40, 60}};
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 12; ++i) rgba.insert(rgba.end(), colours[(i * 5) % 6], colours[(i * 5) % 6] + 4);
    return rgba;
}

// What a layout keeps of the sample: grey layouts the red channel, layouts without alpha an opaque one.
std::vector<uint8_t> Kept(std::vector<uint8_t> rgba, PngLayout layout) {
    for (size_t i = 0; i < rgba.size(); i += 4) {
        if (layout == PngLayout::Grey8 || layout == PngLayout::Grey1 || layout == PngLayout::GreyAlpha16) {
            const uint8_t grey = layout == PngLayout::Grey1 ? (rgba[i] >= 128 ? 255 : 0) : rgba[i];
            rgba[i + 1] = rgba[i + 2] = rgba[i] = grey;
        }
        if (layout != PngLayout::Rgba8 && layout != PngLayout::GreyAlpha16 && layout != PngLayout::Palette4)
            rgba[i + 3] = 255;
    }
    return rgba;
}

// The PNG with one more chunk after its header: `length` as the chunk claims it, then `data`.
std::vector<uint8_t> WithChunk(const std::vector<uint8_t>& png, const char* kind, std::vector<uint8_t> length,
                               const std::string& data) {
    std::vector<uint8_t> chunk = std::move(length);
    chunk.insert(chunk.end(), kind, kind + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    const uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(crc >> shift));
    std::vector<uint8_t> out = png;
    out.insert(out.begin() + 33, chunk.begin(), chunk.end());  // after the signature and the header
    return out;
}

TEST(TextureDecoderTest, EveryPngLayoutDecodesToEightBitRgba) {
    struct Case {
        const char* name;
        PngLayout layout;
    };
    const Case cases[] = {{"RGBA", PngLayout::Rgba8},
                          {"RGB", PngLayout::Rgb8},
                          {"grey", PngLayout::Grey8},
                          {"1-bit grey", PngLayout::Grey1},
                          {"16-bit grey and alpha", PngLayout::GreyAlpha16},
                          {"palette with transparency", PngLayout::Palette4},
                          {"16-bit interlaced RGB", PngLayout::Rgb16Interlaced}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto png = testsupport::PngBytes(Sample(), 4, 3, c.layout);
        ASSERT_FALSE(png.empty());
        const DecodedPicture picture = DecodePicture(png);
        ASSERT_TRUE(picture) << picture.error;
        EXPECT_EQ(picture.width, 4);
        EXPECT_EQ(picture.height, 3);
        EXPECT_EQ(picture.rgba, Kept(Sample(), c.layout)) << "rows from the top, 8 bits a channel";
    }

    // Text and other extra chunks are skipped.
    const std::string text = "Comment";
    const auto png = testsupport::PngBytes(Sample(), 4, 3, PngLayout::Rgba8);
    const DecodedPicture picture = DecodePicture(
        WithChunk(png, "tEXt", {0, 0, 0, static_cast<uint8_t>(text.size() + 3)}, text + '\0' + "hi"));
    ASSERT_TRUE(picture) << picture.error;
    EXPECT_EQ(picture.rgba, Sample());
}

TEST(TextureDecoderTest, JpegsDecodeCloseToTheirSourceAndOpaque) {
    // A smooth 16x16 gradient, which JPEG keeps well.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), 128, 77});
    // The same bytes as inverted CMYK with two thirds of black stand for the colours scaled by 2/3.
    std::vector<uint8_t> cmyk = rgba;
    std::vector<uint8_t> cmykSeen = rgba;
    for (size_t i = 0; i < cmyk.size(); i += 4) {
        cmyk[i + 3] = 170;
        for (int k = 0; k < 3; ++k) cmykSeen[i + k] = static_cast<uint8_t>(rgba[i + k] * 170 / 255);
    }
    struct Case {
        const char* name;
        testsupport::JpegKind kind;
        bool progressive;
    };
    using testsupport::JpegKind;
    for (const Case c : {Case{"baseline", JpegKind::Colour, false}, Case{"grey", JpegKind::Grey, false},
                         Case{"progressive", JpegKind::Colour, true}, Case{"CMYK", JpegKind::Cmyk, false}}) {
        SCOPED_TRACE(c.name);
        const bool grey = c.kind == JpegKind::Grey;
        const DecodedPicture picture = DecodePicture(
            testsupport::JpegBytes(c.kind == JpegKind::Cmyk ? cmyk : rgba, 16, 16, c.kind, c.progressive));
        ASSERT_TRUE(picture) << picture.error;
        ASSERT_EQ(picture.width, 16);
        ASSERT_EQ(picture.height, 16);
        ASSERT_EQ(picture.rgba.size(), 16u * 16 * 4);
        const std::vector<uint8_t>& expected = c.kind == JpegKind::Cmyk ? cmykSeen : rgba;
        int worst = 0;
        for (size_t i = 0; i < picture.rgba.size(); i += 4) {
            EXPECT_EQ(picture.rgba[i + 3], 255) << "JPEG has no alpha";
            if (grey) {
                EXPECT_EQ(picture.rgba[i], picture.rgba[i + 1]);
                EXPECT_EQ(picture.rgba[i], picture.rgba[i + 2]);
                continue;
            }
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::abs(picture.rgba[i + k] - expected[i + k]));
        }
        EXPECT_LE(worst, 12);
    }
}

TEST(TextureDecoderTest, PicturesOverTheBudgetAreRefusedFromTheirHeaderBeforeAnyPixelIsAllocated) {
    struct Case {
        uint32_t width;
        uint32_t height;
        bool overBudget;
    };
    const Case cases[] = {
        {12000, 12000, true},  // 576 MB of pixels from a file of a few hundred bytes
        {4097, 4096, true},    // one column over the pixel budget
        {8193, 1, true},       // a side longer than any texture may be
        {1, 8193, true},
        {8192, 2048, false},  // exactly the budget: read on, and refused only for its missing data
        {0, 16, false},       // no pixels: refused, not allocated
    };
    for (const Case& c : cases) {
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        SCOPED_TRACE(size);
        const auto png = testsupport::PngHeaderOnly(c.width, c.height);
        LogCapture log;
        std::shared_ptr<Texture> texture;
        {
            alloctest::AllocationCounter counter;
            texture = Texture::Decode(png, "promo_cover.png");
            if (c.overBudget) {
                EXPECT_LT(counter.Largest(), 1u << 20) << "refused before the pixels exist";
            }
        }
        EXPECT_EQ(texture, nullptr);
        ASSERT_EQ(log.lines().size(), 1u) << "one clear line";
        const std::string& line = log.lines()[0].text;
        EXPECT_NE(line.find("promo_cover.png"), std::string::npos) << line;
        EXPECT_EQ(line.find("over the budget") != std::string::npos, c.overBudget) << line;
        if (c.overBudget) {
            EXPECT_NE(line.find(size + " pixels"), std::string::npos) << line;
        }
    }

    // A JPEG whose frame header claims 20000 x 20000: refused at the header too.
    auto jpeg = testsupport::JpegBytes(std::vector<uint8_t>(8 * 8 * 4, 90), 8, 8);
    for (size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {  // height and width follow the precision byte
            jpeg[i + 5] = jpeg[i + 7] = 0x4e;
            jpeg[i + 6] = jpeg[i + 8] = 0x20;
            break;
        }
    }
    alloctest::AllocationCounter counter;
    const DecodedPicture picture = DecodePicture(jpeg);
    EXPECT_FALSE(picture);
    EXPECT_NE(picture.error.find("20000 x 20000 pixels, over the budget"), std::string::npos)
        << picture.error;
    EXPECT_LT(counter.Largest(), 1u << 20);
}

TEST(TextureDecoderTest, DamagedPicturesAreRefusedWithTheReason) {
    const auto png = testsupport::PngBytes(Sample(), 4, 3, PngLayout::Rgba8);
    std::vector<uint8_t> gradient;
    for (int i = 0; i < 32 * 32; ++i)
        gradient.insert(gradient.end(), {static_cast<uint8_t>(i), 50, 200, 255});
    const auto jpeg = testsupport::JpegBytes(gradient, 32, 32);
    auto cut = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    auto flipped = [](std::vector<uint8_t> bytes, size_t at) {
        bytes[at] ^= 0x5a;
        return bytes;
    };
    // The IDAT chunk's check sum sits right before the 12-byte IEND chunk.
    const size_t idatCrc = png.size() - 12 - 2;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "it is empty"},
        {"text", {'G', 'I', 'F', '8', '9', 'a'}, "it is not a PNG or JPEG picture"},
        {"PNG signature only", cut(png, 8), "a damaged or unsupported PNG"},
        {"PNG cut in its pixels", cut(png, png.size() - 20), "a damaged or unsupported PNG"},
        {"PNG with a broken check sum", flipped(png, idatCrc), "a damaged or unsupported PNG"},
        {"PNG without its end", cut(png, png.size() - 12), "a damaged or unsupported PNG"},
        {"PNG with a chunk longer than the file", WithChunk(png, "zTXt", {0x73, 0x42, 0x49, 0x54}, "x"),
         "a chunk runs past the end of the file"},
        {"JPEG start only", cut(jpeg, 3), "a damaged or unsupported JPEG"},
        {"JPEG cut in its tables", cut(jpeg, jpeg.size() / 2), "a damaged or unsupported JPEG"},
        {"JPEG cut in its scan", cut(jpeg, jpeg.size() - 20), "a damaged JPEG: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedPicture picture = DecodePicture(c.bytes);
        EXPECT_FALSE(picture);
        EXPECT_NE(picture.error.find(c.reason), std::string::npos) << picture.error;
        EXPECT_TRUE(picture.rgba.empty());
        EXPECT_EQ(picture.width, 0);
        LogCapture log;
        EXPECT_EQ(Texture::Decode(c.bytes, c.name), nullptr);
        EXPECT_TRUE(log.Contains(std::string(c.name) + " is refused: " + picture.error, LogLevel::Error));
    }
}

TEST(TextureDecoderTest, PixelsAreDecodedOnceStraightIntoTheTexture) {
    std::vector<uint8_t> rgba(256 * 256 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7);
    for (const auto& bytes :
         {testsupport::PngBytes(rgba, 256, 256, PngLayout::Rgba8), testsupport::JpegBytes(rgba, 256, 256)}) {
        std::shared_ptr<Texture> texture;
        alloctest::AllocationCounter counter(rgba.size());
        texture = Texture::Decode(bytes, "big");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->pixels().size(), rgba.size());
        EXPECT_EQ(counter.Count(), 1) << "one buffer of the picture's size, handed to the texture";
        EXPECT_EQ(counter.Largest(), rgba.size());
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Many large pictures together: each fits the limit of one picture, but the game's decoded sounds and
// pictures share one budget, so the picture that would go over it is refused by name and the game goes on;
// a picture let go gives its part back.
TEST(TextureDecoderTest, LargePicturesTogetherStopAtTheGameBudgetEachRefusalNamed) {
    const std::vector<uint8_t> rgba(size_t{4096} * 4096 * 4, 200);
    const std::vector<uint8_t> png = testsupport::PngBytes(rgba, 4096, 4096, PngLayout::Rgb8);
    const uint64_t before = DecodedMemory::InUse();
    const uint64_t each = uint64_t{4096} * 4096 * 4;
    std::vector<std::shared_ptr<Texture>> kept;
    LogCapture log;
    for (int i = 0; i < 40; ++i) {
        std::shared_ptr<Texture> texture = Texture::Decode(png, "pictures/big" + std::to_string(i) + ".png");
        if (!texture) break;
        kept.push_back(std::move(texture));
    }
    EXPECT_EQ(kept.size(), (DecodedMemory::kBudgetBytes - before) / each);
    EXPECT_LE(DecodedMemory::InUse(), DecodedMemory::kBudgetBytes);
    ASSERT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(
        log.Contains("pictures/big" + std::to_string(kept.size()) +
                         ".png is refused: it is 4096 x 4096 pixels (64 MB decoded), more than is left of "
                         "the 256 MB budget for the game's decoded sounds and pictures",
                     LogLevel::Error))
        << log.lines().front().text;
    kept.pop_back();
    EXPECT_NE(Texture::Decode(png, "pictures/again.png"), nullptr);
    kept.clear();
    EXPECT_EQ(DecodedMemory::InUse(), before);
}

}  // namespace
}  // namespace engine
