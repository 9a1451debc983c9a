/*
 * Packs coverage bitmaps into horizontal shelves of a byte buffer and expands it to RGBA only when
 * the texture is asked for. Adding and clearing just mark the buffer dirty, so many additions
 * between two texture requests cost one rebuild. Slots hold until the next clear, which keeps the
 * same texture object.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <utility>

#include "engine/render/Texture.h"

namespace engine {

GlyphAtlas::GlyphAtlas(int width, int height)
    : width_(width), height_(height), texture_(std::make_shared<Texture>()) {
    texture_->name = "glyph atlas";
    // Also allocates the coverage buffer, which Add writes into.
    Clear();
}

GlyphAtlas::~GlyphAtlas() = default;

void GlyphAtlas::Clear() {
    shelves_.clear();
    nextShelfY_ = kPadding;
    coverage_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    dirty_ = true;
}

std::optional<GlyphAtlas::Slot> GlyphAtlas::Add(int width, int height, const uint8_t* coverage, int stride) {
    // An empty bitmap gets the same nullopt as a full atlas; at width 1024 the widest accepted is
    // 1022.
    if (width <= 0 || height <= 0 || width + 2 * kPadding > width_) return std::nullopt;
    Shelf* shelf = nullptr;
    // First fit wins: a shelf 20 high takes heights 15 to 20, as 14 * 4 is below 20 * 3.
    for (Shelf& candidate : shelves_) {
        // A shelf fits glyphs up to its height, and not much smaller ones (to keep rows tight).
        if (height <= candidate.height && height * 4 >= candidate.height * 3 &&
            candidate.x + width + kPadding <= width_) {
            shelf = &candidate;
            break;
        }
    }
    if (!shelf) {
        if (nextShelfY_ + height + kPadding > height_) return std::nullopt;
        shelves_.push_back({nextShelfY_, height, kPadding});
        nextShelfY_ += height + kPadding;
        // Taken after push_back, which may move the shelves.
        shelf = &shelves_.back();
    }
    const Slot slot{shelf->x, shelf->y};
    shelf->x += width + kPadding;
    for (int row = 0; row < height; ++row) {
        uint8_t* out = &coverage_[static_cast<size_t>(slot.y + row) * static_cast<size_t>(width_) +
                                  static_cast<size_t>(slot.x)];
        const uint8_t* in = coverage + static_cast<size_t>(row) * static_cast<size_t>(stride);
        std::copy_n(in, width, out);
    }
    dirty_ = true;
    return slot;
}

const std::shared_ptr<Texture>& GlyphAtlas::texture() {
    if (dirty_) {
        // The old picture goes before the new one is made, so that the two are never held together.
        texture_->SetPixels(0, 0, {});
        // White everywhere, so only alpha needs writing below.
        std::vector<uint8_t> rgba(coverage_.size() * 4, 255);
        for (size_t i = 0; i < coverage_.size(); ++i) rgba[i * 4 + 3] = coverage_[i];
        texture_->SetPixels(width_, height_, std::move(rgba));
        dirty_ = false;
    }
    return texture_;
}

}  // namespace engine
