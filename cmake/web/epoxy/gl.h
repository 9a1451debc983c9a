// In the browser the engine's GL calls go to emscripten's WebGL 2 bindings: this header stands in for
// libepoxy's, with the two context queries the renderer asks of it.
#pragma once

#include <GLES3/gl3.h>
// After gl3.h, which defines the types it uses.
#include <GLES2/gl2ext.h>

// WebGL 2 is GL ES 3.0 to the renderer.
inline bool epoxy_is_desktop_gl() {
    return false;
}

inline int epoxy_gl_version() {
    return 30;
}
