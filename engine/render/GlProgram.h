// Compiles and links the GLSL ES programs of the GL painters (the renderer and the interface), logging
// what failed under the caller's name.
#pragma once

#include <epoxy/gl.h>

#include <string_view>

namespace engine {

// The linked program, or 0 when a shader does not compile or the program does not link (logged as
// "<label>: ...").
GLuint LinkGlProgram(const char* vertexSource, const char* fragmentSource, std::string_view label);

}  // namespace engine
