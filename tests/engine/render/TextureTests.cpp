// Pictures: decoding PNG bytes made with stb_image_write, refusing bytes that are no picture, writing and
// reading back, render texture assets, and materials that name textures.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "stb_image_write.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using rendertest::ScratchFolder;

// A 3x2 picture: top row red, green, blue; bottom row white, black, half-transparent grey.
std::vector<uint8_t> SamplePixels() {
    return {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
            255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 128};
}

// Rows are handed over tightly packed, four bytes a pixel and width * 4 bytes a row. A failed
// encode marks the test as failed but does not stop it, and the bytes collected so far are still
// returned.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<uint8_t> bytes;
    // The lambda captures nothing, so it converts to the plain function pointer stb takes; the
    // output vector travels through the context pointer instead. It appends, so the result is
    // right however many pieces the encoder delivers.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        const auto* begin = static_cast<const uint8_t*>(data);
        out->insert(out->end(), begin, begin + size);
    };
    EXPECT_NE(stbi_write_png_to_func(append, &bytes, width, height, 4, rgba.data(), width * 4), 0);
    return bytes;
}

TEST(TextureTest, DecodesAPngWithItsRowsFromTheTop) {
    const auto png = EncodePng(SamplePixels(), 3, 2);
    auto texture = Texture::Decode(png, "sample.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    // The whole buffer is compared, so a picture decoded bottom row first would fail here: it
    // would start with white instead of red.
    EXPECT_EQ(texture->pixels(), SamplePixels());
    EXPECT_EQ(texture->GetPixel(0, 0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(texture->GetPixel(2, 0), (Color{0, 0, 1, 1}));
    // Alpha byte 128 becomes about 0.50196, which needs a tolerance. The colours above use only
    // bytes 0 and 255, which map to exactly 0 and 1.
    EXPECT_NEAR(texture->GetPixel(2, 1).a, 128 / 255.0f, 1e-6f);
    // Column 3 is one past the last of three. The answer is transparent black, not the blue of the
    // nearest edge pixel.
    EXPECT_EQ(texture->GetPixel(3, 0), (Color{0, 0, 0, 0})) << "outside the picture";
}

TEST(TextureTest, BytesThatAreNoPictureGiveNullAndAnErrorNamingThem) {
    auto png = EncodePng(SamplePixels(), 3, 2);
    // Three different failures: a wrong signature, no bytes at all, and a real PNG cut short.
    // Twenty bytes hold the 8-byte signature, the header chunk's length and type, and then only
    // the 4 bytes of the width.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"garbage.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}},
        {"empty.png", {}},
        {"cut.png", std::vector<uint8_t>(png.begin(), png.begin() + 20)},
    };
    for (const auto& [label, bytes] : cases) {
        // A new capture for each case, so an error logged for an earlier label cannot satisfy a
        // later one.
        LogCapture log;
        EXPECT_EQ(Texture::Decode(bytes, label), nullptr) << label;
        EXPECT_TRUE(log.Contains(label, LogLevel::Error)) << label;
    }
}

TEST(TextureTest, WritesAPngThatLoadsBackTheSame) {
    ScratchFolder folder;
    Texture texture(4, 3, {0, 0, 1, 1});
    // 0.5 has no exact 8-bit value. The final comparison is between byte buffers, so the value
    // rounded here has to come back from the file unchanged.
    texture.SetPixel(1, 2, {1, 0.5f, 0, 1});
    // Read after the first change, so the second SetPixel alone has to raise the version.
    const uint64_t before = texture.version();
    texture.SetPixel(0, 0, {0, 1, 0, 1});
    EXPECT_GT(texture.version(), before) << "a change makes the renderer upload again";
    const auto file = folder.path() / "shots" / "out.png";
    ASSERT_TRUE(texture.WritePng(file)) << "folders are made as needed";
    auto loaded = Texture::Load(file);
    ASSERT_NE(loaded, nullptr);
    // The name is the file name without folder or extension.
    EXPECT_EQ(loaded->name, "out");
    EXPECT_EQ(loaded->pixels(), texture.pixels());

    // Opened only now, so the count of two covers exactly the refused write of an empty texture
    // and the load of a file that does not exist.
    LogCapture log;
    EXPECT_FALSE(Texture().WritePng(folder.path() / "empty.png"));
    EXPECT_EQ(Texture::Load(folder.path() / "missing.png"), nullptr);
    EXPECT_EQ(log.ErrorCount(), 2);
}

TEST(TextureTest, RenderTextureAssetsAndMaterialTextures) {
    ScratchFolder assets;
    // The asset root is shared by the whole process. It is kept here and put back on the last
    // line, because the scratch folder is removed when the test ends.
    const auto previous = Assets::Root();
    Assets::SetRoot(assets.path());
    assets.Write("textures/Mirror.json", R"({"renderTexture": {"width": 256, "height": 128}})");
    assets.Write("textures/Bad.json", R"({"renderTexture": {"width": 0, "height": 128}})");
    const auto png = EncodePng(SamplePixels(), 3, 2);
    // Built from both ends of the buffer, so zero bytes inside the PNG do not cut the text short.
    assets.Write("pictures/wood.png", std::string(png.begin(), png.end()));
    assets.Write("materials/Wood.json", R"({"colors": {"_Color": [1, 1, 1, 1]},
        "textures": {"_MainTex": {"asset": "pictures/wood.png"}}})");
    assets.Write("materials/Broken.json", R"({"textures": {"_MainTex": {"asset": "pictures/none.png"}}})");

    auto target = Assets::Load<Texture>("textures/Mirror.json");
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->isRenderTarget());
    EXPECT_EQ(target->width(), 256);
    EXPECT_EQ(target->height(), 128);
    EXPECT_EQ(Assets::Load<Texture>("textures/Mirror.json"), target) << "one shared texture per asset";

    auto wood = Assets::Load<Material>("materials/Wood.json");
    ASSERT_NE(wood, nullptr);
    ASSERT_NE(wood->mainTexture(), nullptr);
    EXPECT_EQ(wood->mainTexture()->width(), 3);
    {
        LogCapture log;
        EXPECT_EQ(Assets::Load<Texture>("textures/Bad.json"), nullptr);
        // A texture that cannot be loaded fails the whole material; there is no material with an
        // empty slot.
        EXPECT_EQ(Assets::Load<Material>("materials/Broken.json"), nullptr);
        EXPECT_TRUE(log.Contains("Bad.json", LogLevel::Error));
        EXPECT_TRUE(log.Contains("Broken.json", LogLevel::Error));
    }
    Assets::SetRoot(previous);
}

}  // namespace
}  // namespace engine
