// Draws RenderFrames with OpenGL ES 3.0 (through libepoxy) on the context current when it is made: one
// shadow map for the main light, lit meshes, sprites, the sky and the covers, into a multisampled frame
// that is then shown in the window (or kept offscreen) and can be read back for screenshots. Meshes of one
// shape and one material are drawn together, instanced, in the shadow pass and in the colour pass.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/render/RenderBackend.h"

namespace engine {

struct GlBackendOptions {
    bool present = true;  // copy each frame to the window's framebuffer; false: offscreen only
    // Multisampling of the frame: 0 or 1 for none, else the samples a pixel (at most the driver's);
    // kAutoSamples: 4 on a GPU, none on a software renderer, where it costs a third of the frame.
    static constexpr int kAutoSamples = -1;
    int samples = kAutoSamples;
    int shadowMapSize = 2048;
};

class GlRenderBackend final : public RenderBackend {
public:
    // Needs a current GL ES 3.0 context; nullptr (and logged) when the context or a program fails.
    [[nodiscard]] static std::unique_ptr<GlRenderBackend> Create(const GlBackendOptions& options);
    // Only for Create: makes an unprepared backend.
    explicit GlRenderBackend(const GlBackendOptions& options);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    // The GL context its objects lived in is gone (a phone paused the app): they went with it, so the
    // destructor deletes nothing. Make a new backend on the new context; it builds everything again from
    // the textures and meshes, which keep their pictures and vertices.
    void ContextLost();

    bool drawsFrames() const override { return true; }
    void Draw(const RenderFrame& frame) override;
    [[nodiscard]] std::shared_ptr<Texture> ReadFrame() override;
    RenderStats lastStats() const override;
    // The samples a pixel of the frame has; 0 without multisampling.
    int samples() const;

    // Drawn over the cameras and under the transition covers, with the screen's framebuffer bound and
    // its whole size as the viewport (the interface canvases go here); gives the draw calls it made.
    using Overlay = std::function<int(int width, int height)>;
    void SetOverlay(Overlay overlay);
    // The GL texture of a texture (uploaded when its pictures changed, made for render targets); 0 for none.
    uint32_t GpuTextureOf(const std::shared_ptr<Texture>& texture);

    // The GL objects, programs and per-frame lists behind the backend (engine/render/GlRenderBackendImpl.h).
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
