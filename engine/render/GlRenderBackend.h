// Draws RenderFrames with OpenGL ES 3.0 (through libepoxy) on the context current when it is made: one
// shadow map for the main light, lit meshes, sprites, the sky and the covers, into a multisampled frame
// that is then shown in the window (or kept offscreen) and can be read back for screenshots. Meshes of one
// shape and one material are drawn together, instanced, in the shadow pass and in the colour pass.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/render/MeshBatcher.h"
#include "engine/render/PrimitiveMesh.h"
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
    static std::unique_ptr<GlRenderBackend> Create(const GlBackendOptions& options);
    // Only for Create: makes an unprepared backend.
    explicit GlRenderBackend(const GlBackendOptions& options);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    // The GL context its objects lived in is gone (a phone paused the app): they went with it, so the
    // destructor deletes nothing. Make a new backend on the new context; it builds everything again from
    // the textures and meshes, which keep their pictures and vertices.
    void ContextLost() { contextLost_ = true; }

    bool drawsFrames() const override { return true; }
    void Draw(const RenderFrame& frame) override;
    std::shared_ptr<Texture> ReadFrame() override;
    RenderStats lastStats() const override { return stats_; }
    // The samples a pixel of the frame has; 0 without multisampling.
    int samples() const { return samples_; }

    // Drawn over the cameras and under the transition covers, with the screen's framebuffer bound and
    // its whole size as the viewport (the interface canvases go here); gives the draw calls it made.
    using Overlay = std::function<int(int width, int height)>;
    void SetOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
    // The GL texture of a texture (uploaded when its pictures changed, made for render targets); 0 for none.
    uint32_t GpuTextureOf(const std::shared_ptr<Texture>& texture) {
        return texture ? TextureFor(texture) : 0;
    }

    struct Program;
    struct GpuTexture;

private:
    bool Init();
    bool EnsureFrameTargets(int width, int height);
    void ReleaseFrameTargets();
    uint32_t TextureFor(const std::shared_ptr<Texture>& texture);
    GpuTexture* TargetFor(const std::shared_ptr<Texture>& texture);
    void ForgetDeadTextures();
    Matrix4 ShadowPass(const RenderFrame& frame);
    // `cleared`: the frame's clear was this camera's own.
    void DrawCamera(const RenderFrame& frame, const CameraView& view, const Matrix4& lightViewProjection,
                    bool cleared);
    void DrawMeshes(const RenderFrame& frame, const CameraView& view, const Matrix4& lightViewProjection,
                    bool transparent);
    void DrawSprites(const RenderFrame& frame, const CameraView& view);

    void DrawGradient(const Color& top, const Color& bottom);

    GlBackendOptions options_;
    // The parts of the mesh shader a material uses; each set of them is a program of its own, linked when
    // first needed.
    static constexpr unsigned kLit = 1, kTextured = 2, kShadowed = 4, kMirror = 8, kAllMeshFeatures = 15;
    Program* MeshProgram(unsigned features);
    std::array<std::unique_ptr<Program>, kAllMeshFeatures + 1> meshPrograms_;
    std::array<bool, kAllMeshFeatures + 1> meshProgramFailed_{};
    std::unique_ptr<Program> shadowProgram_;
    std::unique_ptr<Program> spriteProgram_;
    std::unique_ptr<Program> gradientProgram_;

    struct GpuMesh {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        int32_t indexCount = 0;
        Vector3 halfExtent{0.5f};  // bounds around the local origin
    };
    std::map<MeshShape, GpuMesh> meshes_;
    // Mesh files, uploaded on first draw and released once no frame holds them.
    struct FileGpuMesh {
        std::weak_ptr<const Mesh> source;
        GpuMesh gpu;
    };
    std::map<const Mesh*, FileGpuMesh> fileMeshes_;
    static GpuMesh Upload(const MeshData& data);
    static void Release(GpuMesh& mesh);
    const GpuMesh& MeshOf(const MeshDraw& draw);
    void ForgetDeadMeshes();

    // What each instance of an instanced draw brings along: where it is and how its normals turn.
    struct Instance {
        Matrix4 model{1.0f};
        glm::mat3 normalMatrix{1.0f};
    };
    // Batches the pass's draws and uploads their instances, batch after batch.
    void Batch(const std::vector<const MeshDraw*>& draws, MeshBatcher::Match match, MeshBatcher::Order order);
    void DrawInstanced(const MeshBatch& batch);
    MeshBatcher batcher_;
    std::vector<Instance> instances_;
    uint32_t instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;  // bytes
    RenderStats stats_;
    uint32_t spriteVao_ = 0, spriteVbo_ = 0;
    size_t spriteCapacity_ = 0;
    uint32_t emptyVao_ = 0;
    uint32_t whiteTexture_ = 0;
    uint32_t shadowTexture_ = 0, shadowFramebuffer_ = 0;
    float shadowRadius_ = 1;  // half the width of the light's view, world units
    std::vector<const MeshDraw*> meshOrder_;

    // The frame: drawn into multisampled buffers, resolved into a plain one that is shown and read back.
    int frameWidth_ = 0, frameHeight_ = 0;
    int samples_ = 0;
    uint32_t msFramebuffer_ = 0, msColor_ = 0, msDepth_ = 0;
    uint32_t frameFramebuffer_ = 0, frameColor_ = 0, frameDepth_ = 0;
    bool drewFrame_ = false;
    // The window the last frame was shown in, and where the frame sits in it.
    int windowWidth_ = 0, windowHeight_ = 0;
    int screenX_ = 0, screenY_ = 0;

    std::map<const Texture*, std::unique_ptr<GpuTexture>> textures_;
    Overlay overlay_;
    uint64_t frameNumber_ = 0;
    bool contextLost_ = false;
};

}  // namespace engine
