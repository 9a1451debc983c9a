// Compiles Debian's single-file stb_image_write encoder (screenshots and test pictures), once for the
// whole engine.
#define STB_IMAGE_WRITE_IMPLEMENTATION 1

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include "stb_image_write.h"
#pragma GCC diagnostic pop
