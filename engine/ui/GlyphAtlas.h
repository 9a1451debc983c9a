// A texture that collects glyph bitmaps: white pixels whose alpha is the glyph's coverage, packed in rows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Texture;

// A fixed size, so that the uv of glyphs placed earlier in a frame stay right; when it is full the owner
// clears it and places glyphs again.
class GlyphAtlas {
public:
    explicit GlyphAtlas(int width = 1024, int height = 1024);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Top-left pixel of a placed bitmap; rows count from the top, like the texture's.
    struct Slot {
        int x = 0;
        int y = 0;
    };
    // Copies in a coverage bitmap (rows from the top); nullopt when there is no room left.
    [[nodiscard]] std::optional<Slot> Add(int width, int height, const uint8_t* coverage, int stride);
    // Forgets every bitmap.
    void Clear();

    int width() const { return width_; }
    int height() const { return height_; }
    // The texture, with the bitmaps added so far copied in.
    const std::shared_ptr<Texture>& texture();

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int x = 0;
    };
    static constexpr int kPadding = 1;

    int width_;
    int height_;
    int nextShelfY_ = 0;
    std::vector<Shelf> shelves_;
    std::vector<uint8_t>
        coverage_;  // one byte a pixel, rows from the top; the texture is white with it as alpha
    std::shared_ptr<Texture> texture_;
    bool dirty_ = true;
};

}  // namespace engine
