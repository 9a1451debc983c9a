// The version of a GL context, read from its GL_VERSION text the same way on every platform, and whether
// the engine's GL ES 3.0 shaders can run on it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct GlVersion {
    int major = 0;
    int minor = 0;
    bool es = false;  // GL ES rather than desktop GL
};

// "OpenGL ES 3.2 Mesa 22.3.6" is GL ES 3.2, "4.6 (Core Profile) Mesa 22.3.6" desktop GL 4.6; nullopt when the
// text holds no "major.minor".
[[nodiscard]] std::optional<GlVersion> ParseGlVersion(std::string_view text);

// GL ES 3.0 or later, or desktop GL 4.3 or later (which runs GL ES 3.0 shaders).
bool DrawsGlEs3(const GlVersion& version);

// "GL ES 3.2" or "desktop GL 4.6", for log lines.
std::string Describe(const GlVersion& version);

}  // namespace engine
