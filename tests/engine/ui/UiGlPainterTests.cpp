// The painter on a real GL ES 3.0 context (Mesa's software renderer through EGL, no window): plain and
// textured quads, blending, draw order, and a picture the right way up. Skipped where no context can
// be made.
#include <gtest/gtest.h>

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <array>

#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiGlPainter.h"

namespace uitest {
namespace {

using engine::UiDrawList;
using engine::UiQuad;
using engine::Vector2;

// A surfaceless GL ES 3.0 context drawing into a 64 × 64 framebuffer of its own.
class OffscreenGl {
public:
    OffscreenGl() {
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) return;
        display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) return;
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint configWanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint found = 0;
        if (!eglChooseConfig(display_, configWanted, &config, 1, &found) || found == 0) return;
        const EGLint contextWanted[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextWanted);
        if (context_ == EGL_NO_CONTEXT || !eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
            return;
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        ready_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~OffscreenGl() {
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (color_) glDeleteRenderbuffers(1, &color_);
        if (context_ != EGL_NO_CONTEXT) {
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display_, context_);
        }
        if (display_ != EGL_NO_DISPLAY) eglTerminate(display_);
    }
    bool ready() const { return ready_; }
    void Clear(float r, float g, float b) {
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // RGBA of the pixel at (x, y) counted from the bottom left.
    std::array<int, 4> Pixel(int x, int y) {
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    static constexpr int kSize = 64;

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    GLuint framebuffer_ = 0, color_ = 0;
    bool ready_ = false;
};

UiQuad Box(float x0, float y0, float x1, float y1, engine::Color color,
           std::shared_ptr<engine::Texture> texture = nullptr) {
    UiQuad quad;
    quad.corners[0] = {x0, y0};
    quad.corners[1] = {x1, y0};
    quad.corners[2] = {x1, y1};
    quad.corners[3] = {x0, y1};
    quad.color = color;
    quad.texture = std::move(texture);
    return quad;
}

bool Near(const std::array<int, 4>& actual, const std::array<int, 4>& expected, int tolerance = 3) {
    for (size_t i = 0; i < 3; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance) return false;
    }
    return true;
}

std::string Show(const std::array<int, 4>& p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

TEST(UiGlPainterTest, DrawsQuadsInOrderWithBlendingAndTextures) {
    OffscreenGl gl;
    if (!gl.ready()) GTEST_SKIP() << "no surfaceless EGL context with GL ES 3.0 here";
    engine::UiGlPainter painter;
    gl.Clear(0, 0, 1);

    // A picture 2 × 2: top row red, green; bottom row white, black (rows from the top).
    auto picture = std::make_shared<engine::Texture>();
    picture->SetPixels(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255});

    UiDrawList list;
    list.quads.push_back(Box(0, 0, 32, 64, {1, 0, 0, 1}));            // left half red
    list.quads.push_back(Box(0, 32, 64, 64, {0, 1, 0, 0.5f}));        // top half: green at half alpha
    list.quads.push_back(Box(40, 0, 64, 24, {1, 1, 1, 1}, picture));  // the picture, bottom right
    ASSERT_TRUE(painter.Draw(list, OffscreenGl::kSize, OffscreenGl::kSize));

    EXPECT_TRUE(Near(gl.Pixel(10, 10), {255, 0, 0, 255})) << Show(gl.Pixel(10, 10));
    EXPECT_TRUE(Near(gl.Pixel(10, 50), {128, 128, 0, 255}, 4)) << Show(gl.Pixel(10, 50));  // green over red
    EXPECT_TRUE(Near(gl.Pixel(50, 50), {0, 128, 128, 255}, 4)) << Show(gl.Pixel(50, 50));  // green over blue
    EXPECT_TRUE(Near(gl.Pixel(36, 10), {0, 0, 255, 255})) << Show(gl.Pixel(36, 10));       // untouched
    // The picture the right way up: red at its top left, black at its bottom right.
    EXPECT_TRUE(Near(gl.Pixel(43, 20), {255, 0, 0, 255})) << Show(gl.Pixel(43, 20));
    EXPECT_TRUE(Near(gl.Pixel(60, 20), {0, 255, 0, 255})) << Show(gl.Pixel(60, 20));
    EXPECT_TRUE(Near(gl.Pixel(43, 3), {255, 255, 255, 255})) << Show(gl.Pixel(43, 3));
    EXPECT_TRUE(Near(gl.Pixel(60, 3), {0, 0, 0, 255})) << Show(gl.Pixel(60, 3));
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "blending is left as it was found";

    // New pixels (a new version) are uploaded again; a lookup takes over texture names.
    picture->SetPixels(2, 2, std::vector<uint8_t>(16, 255));
    gl.Clear(0, 0, 0);
    ASSERT_TRUE(painter.Draw(list, OffscreenGl::kSize, OffscreenGl::kSize));
    EXPECT_TRUE(Near(gl.Pixel(60, 3), {255, 255, 255, 255})) << Show(gl.Pixel(60, 3));
    int asked = 0;
    painter.SetTextureLookup([&](const std::shared_ptr<engine::Texture>&) -> uint32_t {
        ++asked;
        return 0;  // none: drawn as plain colour
    });
    gl.Clear(0, 0, 0);
    ASSERT_TRUE(painter.Draw(list, OffscreenGl::kSize, OffscreenGl::kSize));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Near(gl.Pixel(60, 3), {255, 255, 255, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace uitest
