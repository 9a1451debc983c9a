// Compiles Debian's single-file stb_image decoder and stb_image_write encoder, once for the whole engine.
#define STBI_NO_STDIO 1
#define STBI_ONLY_PNG 1
#define STBI_ONLY_JPEG 1
#define STB_IMAGE_IMPLEMENTATION 1
#define STB_IMAGE_WRITE_IMPLEMENTATION 1

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "stb_image.h"
#include "stb_image_write.h"
#pragma GCC diagnostic pop
