// Hands a picture's pixels to the bound GL texture. Pictures keep their rows from the top; GL takes the
// first row as the bottom, so the rows go in reversed.
#pragma once

namespace engine {

class Texture;

void UploadGlPicture(const Texture& texture);

}  // namespace engine
