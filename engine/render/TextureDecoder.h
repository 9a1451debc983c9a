// Turns PNG or JPEG bytes into RGBA pixels with libpng and libjpeg-turbo. The size is read from the
// picture's header and checked against the pixel budget before any pixel is allocated, and the pixels
// are decoded once, straight into the buffer that is handed back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct PictureBudget {
    // The most pixels a picture may hold (64 MB of RGBA), and the longest side a texture may have.
    static constexpr int64_t kMaxPixels = int64_t{4096} * 4096;
    static constexpr int kMaxSide = 8192;
};

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows from the top; empty on failure
    std::string error;          // why the bytes were refused; empty on success

    explicit operator bool() const { return error.empty(); }
};

// Decodes a whole PNG or JPEG file. A picture over the budget (or over what is left of the game's budget
// for decoded sounds and pictures, DecodedMemory), a damaged one (data missing or corrupt) or one of
// another format is refused with the reason in `error`.
DecodedPicture DecodePicture(std::span<const uint8_t> bytes);

}  // namespace engine
