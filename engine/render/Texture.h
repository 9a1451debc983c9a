// A picture in memory (RGBA, 8 bits a channel, rows from the top), loaded from PNG or JPEG or made in code;
// the renderer keeps its own GPU copy and uploads again when the version changes. A render texture is one
// a camera draws into.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/DecodedMemory.h"
#include "engine/core/Math.h"

namespace engine {

class Texture {
public:
    std::string name;

    Texture() = default;
    Texture(int width, int height, Color fill = {1, 1, 1, 1});
    // Decodes PNG or JPEG bytes; nullptr (and logged, naming `label` and the reason) when they are no
    // picture, a damaged one, or one over the pixel budget (PictureBudget).
    [[nodiscard]] static std::shared_ptr<Texture> Decode(std::span<const uint8_t> bytes,
                                                         std::string_view label);
    [[nodiscard]] static std::shared_ptr<Texture> Load(const std::filesystem::path& file);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Pixel (x, y) counted from the top left; transparent black outside the picture.
    Color GetPixel(int x, int y) const;
    // Changes bump the version so the renderer uploads again.
    void SetPixel(int x, int y, Color color);
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    uint64_t version() const { return version_; }
    // Writes the pixels as a PNG file (folders made as needed); false (and logged) on failure.
    [[nodiscard]] bool WritePng(const std::filesystem::path& file) const;

    // A camera draws into it (its pixels stay empty on the CPU side). As an asset it is a JSON file:
    // {"renderTexture": {"width": 256, "height": 256}}.
    bool isRenderTarget() const { return renderTarget_; }
    static std::shared_ptr<Texture> RenderTarget(int width, int height, std::string name);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    // The decoded pixels' part of the game's budget; pictures made in code take none.
    DecodedMemory::Share memory_;
    uint64_t version_ = 1;
    bool renderTarget_ = false;
};

template <>
struct AssetLoader<Texture> {
    [[nodiscard]] static std::shared_ptr<Texture> Load(const std::vector<uint8_t>& bytes,
                                                       std::string_view assetPath);
};

}  // namespace engine
