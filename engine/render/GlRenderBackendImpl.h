// The GL objects, programs and per-frame lists behind a GlRenderBackend; shared by its files only.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GlRenderBackend.h"
#include "engine/render/MeshBatcher.h"
#include "engine/render/PrimitiveMesh.h"

namespace engine {

// A linked program and the locations of its uniforms.
struct GlBackendProgram {
    // Looks names up without making a string each time: uniforms are set for every draw.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    GLuint id = 0;
    std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations;

    GLint At(const char* name) {
        auto it = locations.find(std::string_view(name));
        if (it != locations.end()) return it->second;
        const GLint location = glGetUniformLocation(id, name);
        locations.emplace(name, location);
        return location;
    }
    void Set(const char* name, int value) { glUniform1i(At(name), value); }
    void Set(const char* name, float value) { glUniform1f(At(name), value); }
    void Set(const char* name, const Vector3& value) { glUniform3fv(At(name), 1, glm::value_ptr(value)); }
    void Set(const char* name, const Color& value) {
        glUniform4f(At(name), value.r, value.g, value.b, value.a);
    }
    void Set(const char* name, const glm::mat3& value) {
        glUniformMatrix3fv(At(name), 1, GL_FALSE, glm::value_ptr(value));
    }
    void Set(const char* name, const Matrix4& value) {
        glUniformMatrix4fv(At(name), 1, GL_FALSE, glm::value_ptr(value));
    }
};

// The pixel rectangle of a viewport, inside a target of the given size.
struct PixelRect {
    int x, y, width, height;
};
PixelRect Pixels(const Vector4& rect, int targetWidth, int targetHeight);

// Turns blending on for see-through (alpha) or additive draws.
void SetBlend(SpriteBatch::Blend blend);
// Points a vertex attribute at a float field of the vertices bound to GL_ARRAY_BUFFER.
void FloatAttribute(GLuint location, GLint components, size_t stride, size_t offset);

struct GlRenderBackend::Impl {
    using Program = GlBackendProgram;

    // A texture's picture on the GPU; a render target also has a framebuffer and depth to draw into.
    struct GpuTexture {
        std::weak_ptr<Texture> owner;
        GLuint texture = 0;
        GLuint framebuffer = 0;  // render targets only
        GLuint depth = 0;
        int width = 0;
        int height = 0;
        uint64_t version = 0;
    };
    struct GpuMesh {
        uint32_t vao = 0, vbo = 0, ibo = 0;
        int32_t indexCount = 0;
        Vector3 halfExtent{0.5f};  // bounds around the local origin
    };
    // Mesh files, uploaded on first draw and released once no frame holds them.
    struct FileGpuMesh {
        std::weak_ptr<const Mesh> source;
        GpuMesh gpu;
    };
    // What each instance of an instanced draw brings along: where it is and how its normals turn.
    struct Instance {
        Matrix4 model{1.0f};
        glm::mat3 normalMatrix{1.0f};
    };
    // How the frame's one clear of the whole screen went: the first camera drawing to the screen, and
    // whether the clear was that camera's own.
    struct ScreenClear {
        const CameraView* first = nullptr;
        bool firstCleared = false;
    };

    explicit Impl(const GlBackendOptions& options) : options_(options) {}
    ~Impl();

    // ---- setup (GlRenderBackend.cpp) ----
    [[nodiscard]] bool Init();
    [[nodiscard]] bool MakeShadowMap();
    void ChooseSamples();
    // The parts of the mesh shader a material uses; each set of them is a program of its own, linked when
    // first needed.
    static constexpr unsigned kLit = 1, kTextured = 2, kShadowed = 4, kMirror = 8, kAllMeshFeatures = 15;
    Program* MeshProgram(unsigned features);

    // ---- GPU copies of textures, meshes and the frame's buffers (GlGpuResources.cpp) ----
    [[nodiscard]] bool EnsureFrameTargets(int width, int height);
    void ReleaseFrameTargets();
    GLuint TextureFor(const std::shared_ptr<Texture>& texture);
    GpuTexture* TargetFor(const std::shared_ptr<Texture>& texture);
    void ForgetDeadTextures();
    static void Release(GpuTexture& texture);
    static GpuMesh Upload(const MeshData& data);
    static void Release(GpuMesh& mesh);
    const GpuMesh& MeshOf(const MeshDraw& draw);
    void ForgetDeadMeshes();

    // ---- the steps of a frame, in the order it draws them (GlRenderPasses.cpp) ----
    void UploadSprites(const RenderFrame& frame);
    Matrix4 ShadowPass(const RenderFrame& frame);
    ScreenClear ClearScreen(const RenderFrame& frame);
    // `cleared`: the frame's clear was this camera's own.
    void DrawCamera(const RenderFrame& frame, const CameraView& view, const Matrix4& lightViewProjection,
                    bool cleared);
    void ClearCamera(const CameraView& view, bool sky, bool cleared);
    void DrawMeshes(const RenderFrame& frame, const CameraView& view, const Matrix4& lightViewProjection,
                    bool transparent);
    void DrawSky(const RenderFrame& frame);
    void DrawSprites(const RenderFrame& frame, const CameraView& view);
    void DrawOverlay();
    void DrawCovers(const RenderFrame& frame);
    void Resolve();
    void Present(const RenderFrame& frame);

    // Binds the multisampled (or plain) frame with its whole size as the viewport.
    void BindScreen();
    GLuint screenFramebuffer() const { return samples_ ? msFramebuffer_ : frameFramebuffer_; }
    int shadowMapSize() const;
    void DrawGradient(const Color& top, const Color& bottom);
    // Batches the pass's draws and uploads their instances, batch after batch.
    void Batch(const std::vector<const MeshDraw*>& draws, MeshBatcher::Match match, MeshBatcher::Order order);
    void DrawInstanced(const MeshBatch& batch);

    GlBackendOptions options_;
    std::array<std::unique_ptr<Program>, kAllMeshFeatures + 1> meshPrograms_;
    std::array<bool, kAllMeshFeatures + 1> meshProgramFailed_{};
    std::unique_ptr<Program> shadowProgram_;
    std::unique_ptr<Program> spriteProgram_;
    std::unique_ptr<Program> gradientProgram_;

    std::map<MeshShape, GpuMesh> meshes_;
    std::map<const Mesh*, FileGpuMesh> fileMeshes_;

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
