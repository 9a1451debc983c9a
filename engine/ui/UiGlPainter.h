// Draws a UiDrawList with OpenGL ES 3.0 over whatever the bound framebuffer holds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace engine {

class Texture;
class UiDrawList;

// Self-contained: its own shader, buffers and a white texture for plain quads, made on the first Draw
// with a GL context current; destroy it while that context is still current. Textures are sampled with
// v = 0 at the picture's bottom row. With a texture lookup set (the renderer's own GPU copies, render
// targets included) the painter uses those; without one it uploads CPU textures itself when their
// version changes, and draws render targets white. Consecutive quads of one texture share a draw call.
class UiGlPainter {
public:
    // The GL texture name of a texture, or 0 when it has none.
    using TextureLookup = std::function<uint32_t(const std::shared_ptr<Texture>&)>;

    UiGlPainter();
    ~UiGlPainter();
    UiGlPainter(const UiGlPainter&) = delete;
    UiGlPainter& operator=(const UiGlPainter&) = delete;

    void SetTextureLookup(TextureLookup lookup) { lookup_ = std::move(lookup); }
    // The GL context is gone with every object made in it: forgets them without deleting, and makes them
    // again (uploading its pictures, the glyph atlases among them) on the next Draw in the new context.
    void ContextLost();

    // Orthographic over a framebuffer of this pixel size, alpha-blended, no depth test. Leaves blending,
    // depth test, culling and scissor as it found them. False (and logged once) when the GL objects
    // cannot be made.
    bool Draw(const UiDrawList& list, int width, int height);
    // The draw calls the last Draw made.
    int drawCalls() const { return drawCalls_; }

private:
    struct Gl;
    struct Copy {
        std::weak_ptr<Texture> owner;
        uint32_t name = 0;
        uint64_t version = 0;
    };
    uint32_t TextureName(const std::shared_ptr<Texture>& texture);
    void ForgetDeadCopies();

    std::unique_ptr<Gl> gl_;
    TextureLookup lookup_;
    std::map<const Texture*, Copy> copies_;
    bool failed_ = false;
    bool warnedRenderTarget_ = false;
    int drawCalls_ = 0;
};

}  // namespace engine
