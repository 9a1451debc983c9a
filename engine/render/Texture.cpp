/*
 * Makes textures from encoded pictures, from code or as render targets, and lets code read, change
 * and save their pixels. Pixels lie row after row, four bytes each in the order red, green, blue,
 * alpha, and a render target has a size but no pixel bytes here. Decoded pictures must also get a
 * share of a common memory budget, which the texture holds along with its pixels. Failures are
 * logged and come back as a null pointer or false, or leave the texture unchanged.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/TextureDecoder.h"
#include "stb_image_write.h"

namespace engine {
namespace {
// Channels outside 0..1 are clamped first, then rounded to the nearest step: 0.5 becomes 127.5 and
// is stored as 128.
uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// A render texture's description: {"renderTexture": {"width": 256, "height": 256}}.
std::shared_ptr<Texture> ReadRenderTexture(const std::vector<uint8_t>& bytes, std::string_view assetPath) {
    // Parsing with exceptions off turns broken JSON into a discarded value, which is not an object
    // and so ends in the same error as a wrong layout.
    const nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    const nlohmann::json* size =
        doc.is_object() && doc.contains("renderTexture") ? &doc["renderTexture"] : nullptr;
    if (!size || !size->is_object() || !(*size)["width"].is_number_integer() ||
        !(*size)["height"].is_number_integer()) {
        Log::Error("Texture: " + std::string(assetPath) +
                   " must be {\"renderTexture\": {\"width\": pixels, \"height\": pixels}}");
        return nullptr;
    }
    const int width = (*size)["width"].get<int>();
    const int height = (*size)["height"].get<int>();
    // Each side may be 1 to 8192 pixels, both included.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        Log::Error("Texture: " + std::string(assetPath) + " asks for a render texture of " +
                   std::to_string(width) + "x" + std::to_string(height) + " pixels");
        return nullptr;
    }
    return Texture::RenderTarget(width, height, std::filesystem::path(assetPath).stem().string());
}
}  // namespace

Texture::Texture(int width, int height, Color fill) {
    // A negative size counts as 0 and gives an empty texture. Otherwise 2x3 pixels take 24 bytes,
    // and the position modulo 4 picks the channel to fill in. These pixels take no share of the
    // decoded memory budget.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    const uint8_t rgba[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = rgba[i % 4];
}

std::shared_ptr<Texture> Texture::Decode(std::span<const uint8_t> bytes, std::string_view label) {
    DecodedPicture picture = DecodePicture(bytes);
    if (!picture) {
        Log::Error("Texture: " + std::string(label) + " is refused: " + picture.error);
        return nullptr;
    }
    // The budget is asked with the decoded size, not the file's, and before the pixels are moved
    // out of the picture, while their size can still be read. On refusal the picture is dropped on
    // return.
    std::optional<DecodedMemory::Share> share = DecodedMemory::Take(picture.rgba.size());
    if (!share) {
        Log::Error("Texture: " + std::string(label) + " is refused: its " +
                   DecodedMemory::Megabytes(picture.rgba.size()) + " of pixels go over the " +
                   DecodedMemory::Megabytes(DecodedMemory::Budget()) +
                   " budget for the game's decoded sounds and pictures");
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->name = std::string(label);
    texture->width_ = picture.width;
    texture->height_ = picture.height;
    texture->pixels_ = std::move(picture.rgba);
    // The share moves into the texture so that it is held beside the pixels it pays for.
    texture->memory_ = std::move(*share);
    return texture;
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Texture: cannot read " + file.string());
        return nullptr;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The full path serves as the label so that an error names the exact file; on success the name
    // is cut down, "art/star.png" to "star".
    auto texture = Decode(bytes, file.string());
    if (texture) texture->name = file.stem().string();
    return texture;
}

void Texture::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        Log::Error("Texture: pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside " +
                   name + " (" + std::to_string(width_) + "x" + std::to_string(height_) + ")");
        return;
    }
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
    ++version_;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    // The signs are checked before the casts, as a negative number would turn into a huge unsigned
    // one. A size of 0 with no bytes is accepted and empties the texture.
    if (width < 0 || height < 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("Texture: " + std::to_string(rgba.size()) + " bytes do not make " + std::to_string(width) +
                   "x" + std::to_string(height) + " RGBA pixels for " + name);
        return;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    memory_ = {};  // pixels set in code are not counted
    // Only a change that went through raises the version; a refused call leaves it as it was.
    ++version_;
}

Color Texture::GetPixel(int x, int y) const {
    // The test for empty pixels matters for render targets, which pass the range checks but hold
    // no bytes. Such reads give transparent black, without a log entry.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return {0, 0, 0, 0};
    // In a texture 4 pixels wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Texture::WritePng(const std::filesystem::path& file) const {
    if (width_ <= 0 || height_ <= 0 || pixels_.empty()) {
        Log::Error("Texture: " + name + " has no pixels to write to " + file.string());
        return false;
    }
    // A folder that cannot be made is not reported here, because the write below then fails and
    // logs the file.
    std::error_code ignored;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ignored);
    // The rows are packed without padding, so the step from one to the next is the width times 4
    // bytes.
    if (!stbi_write_png(file.string().c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
        Log::Error("Texture: cannot write " + file.string());
        return false;
    }
    return true;
}

std::shared_ptr<Texture> Texture::RenderTarget(int width, int height, std::string name) {
    auto texture = std::make_shared<Texture>();
    texture->name = std::move(name);
    // Sizes below 1 are raised to 1, so a render target is never empty in size. Its pixel list
    // stays empty, which is why WritePng refuses it.
    texture->width_ = std::max(width, 1);
    texture->height_ = std::max(height, 1);
    texture->renderTarget_ = true;
    return texture;
}

std::shared_ptr<Texture> AssetLoader<Texture>::Load(const std::vector<uint8_t>& bytes,
                                                    std::string_view assetPath) {
    const std::filesystem::path path(assetPath);
    // The extension decides how the bytes are read: exactly ".json" means a render texture's
    // description, and anything else is decoded as a picture.
    if (path.extension() == ".json") return ReadRenderTexture(bytes, assetPath);
    auto texture = Texture::Decode(bytes, assetPath);
    if (texture) texture->name = path.stem().string();
    return texture;
}

}  // namespace engine
