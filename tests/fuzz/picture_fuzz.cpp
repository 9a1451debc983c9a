// Pictures from outside (promotion pictures come from the web): a picture that decodes has exactly its
// width x height RGBA pixels within the budget, one that does not holds none, and the texture agrees.
#include <cstdint>
#include <span>

#include "engine/render/Texture.h"
#include "engine/render/TextureDecoder.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const std::span<const uint8_t> bytes(data, size);
    const engine::DecodedPicture picture = engine::DecodePicture(bytes);
    if (picture) {
        const auto width = static_cast<int64_t>(picture.width);
        const auto height = static_cast<int64_t>(picture.height);
        fuzz::Check(width > 0 && height > 0, "a decoded picture has pixels");
        fuzz::Check(width <= engine::PictureBudget::kMaxSide && height <= engine::PictureBudget::kMaxSide &&
                        width * height <= engine::PictureBudget::kMaxPixels,
                    "a decoded picture is within the budget");
        fuzz::Check(picture.rgba.size() == static_cast<size_t>(width * height * 4),
                    "a decoded picture holds width x height RGBA pixels");
    } else {
        fuzz::Check(!picture.error.empty(), "a refusal says why");
        fuzz::Check(picture.rgba.empty() && picture.width == 0 && picture.height == 0,
                    "a refused picture holds no pixels");
    }

    const auto texture = engine::Texture::Decode(bytes, "fuzz input");
    fuzz::Check(static_cast<bool>(texture) == static_cast<bool>(picture),
                "the texture is made exactly when the picture decodes");
    if (texture) {
        fuzz::Check(texture->width() == picture.width && texture->height() == picture.height &&
                        texture->pixels() == picture.rgba,
                    "the texture holds the decoded pixels");
    }
    return 0;
}
