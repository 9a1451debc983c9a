#include "engine/render/GlPictureUpload.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/render/Texture.h"

namespace engine {

void UploadGlPicture(const Texture& texture) {
    const int width = texture.width(), height = texture.height();
    const auto& pixels = texture.pixels();
    const size_t stride = static_cast<size_t>(width) * 4;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL counts rows from the bottom: row by row from the picture's own memory, with no flipped copy of a
    // whole picture (4 MiB for the glyph atlas) held even for a moment.
    for (int y = 0; y < height; ++y) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        pixels.data() + stride * static_cast<size_t>(height - 1 - y));
    }
}

}  // namespace engine
