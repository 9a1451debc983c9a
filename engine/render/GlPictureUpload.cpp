/*
 * Copies a picture's rows in reverse order into a temporary buffer and uploads that as level 0 of
 * the texture currently bound to GL_TEXTURE_2D.
 */
#include "engine/render/GlPictureUpload.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

void UploadGlPicture(const Texture& texture) {
    const int width = texture.width(), height = texture.height();
    const auto& pixels = texture.pixels();
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> rows(stride * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // With height 4, output row 0 takes source row 3 and output row 3 takes source row 0.
        std::copy_n(
            pixels.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(height - 1 - y)),
            stride, rows.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<size_t>(y)));
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
}

}  // namespace engine
