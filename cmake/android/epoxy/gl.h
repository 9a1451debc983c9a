// On Android the engine's GL calls go straight to the NDK's GL ES 3.0 library: this header stands in for
// libepoxy's, which the desktop build uses to load the same functions.
#pragma once

#include <GLES3/gl3.h>

// After gl3.h, whose types it uses.
#include <GLES2/gl2ext.h>
