/*
 * Builds a GL program from two GLSL sources, sending both through one compile step and logging
 * GL's own message on failure.
 */
#include "engine/render/GlProgram.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

GLuint Compile(GLenum kind, const char* source, std::string_view label) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(std::string(label) + ": the " + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   " shader does not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint LinkGlProgram(const char* vertexSource, const char* fragmentSource, std::string_view label) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, label);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, label);
    // Both shaders are compiled before this test, so one run logs the errors of both; the one that
    // did compile belongs to no program and is deleted here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps an attached shader until its program is deleted, so marking both now leaves just
    // the program to clean up later.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error(std::string(label) + ": the program does not link: " + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace engine
