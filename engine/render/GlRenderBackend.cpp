#include "engine/render/GlRenderBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/GlPictureUpload.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlShaders.h"
#include "engine/render/GlVersion.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

struct GlRenderBackend::Program {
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

struct GlRenderBackend::GpuTexture {
    std::weak_ptr<Texture> owner;
    GLuint texture = 0;
    GLuint framebuffer = 0;  // render targets only
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    uint64_t version = 0;
};

namespace {
Vector3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

std::unique_ptr<GlRenderBackend::Program> Link(const char* vertex, const char* fragment, const char* label) {
    const GLuint id = LinkGlProgram(vertex, fragment, std::string("Render: ") + label);
    if (!id) return nullptr;
    auto program = std::make_unique<GlRenderBackend::Program>();
    program->id = id;
    return program;
}

// The pixel rectangle of a viewport, inside a target of the given size.
struct PixelRect {
    int x, y, width, height;
};
PixelRect Pixels(const Vector4& rect, int targetWidth, int targetHeight) {
    const int x0 = std::clamp(static_cast<int>(std::lround(rect.x)), 0, targetWidth);
    const int y0 = std::clamp(static_cast<int>(std::lround(rect.y)), 0, targetHeight);
    const int x1 = std::clamp(static_cast<int>(std::lround(rect.x + rect.z)), 0, targetWidth);
    const int y1 = std::clamp(static_cast<int>(std::lround(rect.y + rect.w)), 0, targetHeight);
    return {x0, y0, x1 - x0, y1 - y0};
}

void SetBlend(SpriteBatch::Blend blend) {
    glEnable(GL_BLEND);
    if (blend == SpriteBatch::Blend::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}
}  // namespace

GlRenderBackend::GlRenderBackend(const GlBackendOptions& options) : options_(options) {}

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(const GlBackendOptions& options) {
    const char* versionText = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::optional<GlVersion> version = ParseGlVersion(versionText ? versionText : "");
    if (!version) {
        Log::Error("Render: no GL version in \"" + std::string(versionText ? versionText : "") +
                   "\" (is a GL context current?)");
        return nullptr;
    }
    if (!DrawsGlEs3(*version)) {
        Log::Error("Render: the GL context is " + Describe(*version) + "; GL ES 3.0 is needed");
        return nullptr;
    }
    auto backend = std::make_unique<GlRenderBackend>(options);
    if (!backend->Init()) return nullptr;
    Log::Info(
        std::string("Render: drawing with ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
        " (" + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + "), " +
        (backend->samples_ ? std::to_string(backend->samples_) + " samples a pixel" : "no multisampling"));
    return backend;
}

GlRenderBackend::Program* GlRenderBackend::MeshProgram(unsigned features) {
    std::unique_ptr<Program>& program = meshPrograms_[features];
    if (program || meshProgramFailed_[features]) return program.get();
    std::string fragment = "#version 300 es\n";
    for (auto [feature, name] : {std::pair{kLit, "LIT"}, std::pair{kTextured, "TEXTURED"},
                                 std::pair{kShadowed, "SHADOWED"}, std::pair{kMirror, "MIRROR"}}) {
        if (features & feature) fragment += std::string("#define ") + name + "\n";
    }
    fragment += glsl::kMeshFragmentBody;
    program = Link(glsl::kMeshVertex, fragment.c_str(), "mesh");
    meshProgramFailed_[features] = !program;
    return program.get();
}

bool GlRenderBackend::Init() {
    // The program with every part proves the others, which leave parts out.
    Program* fullMesh = MeshProgram(kAllMeshFeatures);
    shadowProgram_ = Link(glsl::kShadowVertex, glsl::kShadowFragment, "shadow");
    spriteProgram_ = Link(glsl::kSpriteVertex, glsl::kSpriteFragment, "sprite");
    gradientProgram_ = Link(glsl::kGradientVertex, glsl::kGradientFragment, "gradient");
    if (!fullMesh || !shadowProgram_ || !spriteProgram_ || !gradientProgram_) return false;

    for (auto primitive : {MeshShape::Cube, MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Capsule,
                           MeshShape::Plane, MeshShape::Quad}) {
        meshes_[primitive] = Upload(BuildPrimitiveMesh(primitive));
    }

    glGenVertexArrays(1, &spriteVao_);
    glBindVertexArray(spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);
    glGenBuffers(1, &instanceVbo_);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const int size = std::max(options_.shadowMapSize, 64);
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // 16 bits of depth are steps of 1/65536 of the light's depth range, far finer than the lookups' bias,
    // and half the memory to write and read of 24; a software renderer also samples them much faster.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shadowOk) {
        Log::Error("Render: the shadow map framebuffer is incomplete");
        return false;
    }

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    int samples = options_.samples;
    if (samples == GlBackendOptions::kAutoSamples) {
        const std::string_view renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        bool software = false;
        for (std::string_view name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
            software = software || renderer.find(name) != std::string_view::npos;
        samples = software ? 0 : 4;
    }
    samples_ = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    if (samples_ < 2) samples_ = 0;
    return true;
}

GlRenderBackend::GpuMesh GlRenderBackend::Upload(const MeshData& data) {
    GpuMesh mesh;
    mesh.indexCount = static_cast<int32_t>(data.indices.size());
    mesh.halfExtent = Vector3(0);
    for (const MeshVertex& v : data.vertices)
        mesh.halfExtent = glm::max(mesh.halfExtent, glm::abs(v.position));
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mesh.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // The instance's model matrix (3..6) and normal matrix (7..9), one column an attribute; DrawInstanced
    // points them into the instance buffer.
    for (GLuint location = 3; location <= 9; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    return mesh;
}

void GlRenderBackend::Release(GpuMesh& mesh) {
    if (mesh.vao) glDeleteVertexArrays(1, &mesh.vao);
    if (mesh.vbo) glDeleteBuffers(1, &mesh.vbo);
    if (mesh.ibo) glDeleteBuffers(1, &mesh.ibo);
    mesh = GpuMesh{};
}

const GlRenderBackend::GpuMesh& GlRenderBackend::MeshOf(const MeshDraw& draw) {
    if (draw.mesh != MeshShape::File || !draw.file) return meshes_[draw.mesh];
    auto found = fileMeshes_.find(draw.file.get());
    if (found != fileMeshes_.end() && found->second.source.lock() == draw.file) return found->second.gpu;
    if (found != fileMeshes_.end()) Release(found->second.gpu);  // an old mesh at a reused address
    FileGpuMesh& slot = fileMeshes_[draw.file.get()];
    slot.source = draw.file;
    slot.gpu = Upload(draw.file->data);
    return slot.gpu;
}

void GlRenderBackend::ForgetDeadMeshes() {
    for (auto it = fileMeshes_.begin(); it != fileMeshes_.end();) {
        if (it->second.source.expired()) {
            Release(it->second.gpu);
            it = fileMeshes_.erase(it);
        } else {
            ++it;
        }
    }
}

GlRenderBackend::~GlRenderBackend() {
    if (contextLost_) return;
    ReleaseFrameTargets();
    for (auto& [texture, gpu] : textures_) {
        if (gpu->texture) glDeleteTextures(1, &gpu->texture);
        if (gpu->framebuffer) glDeleteFramebuffers(1, &gpu->framebuffer);
        if (gpu->depth) glDeleteRenderbuffers(1, &gpu->depth);
    }
    for (auto& [primitive, mesh] : meshes_) Release(mesh);
    for (auto& [key, file] : fileMeshes_) Release(file.gpu);
    if (spriteVao_) glDeleteVertexArrays(1, &spriteVao_);
    if (spriteVbo_) glDeleteBuffers(1, &spriteVbo_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    for (auto& program : meshPrograms_)
        if (program) glDeleteProgram(program->id);
    for (auto* program : {shadowProgram_.get(), spriteProgram_.get(), gradientProgram_.get()}) {
        if (program) glDeleteProgram(program->id);
    }
}

void GlRenderBackend::ReleaseFrameTargets() {
    for (GLuint* fb : {&msFramebuffer_, &frameFramebuffer_}) {
        if (*fb) glDeleteFramebuffers(1, fb);
        *fb = 0;
    }
    for (GLuint* rb : {&msColor_, &msDepth_, &frameColor_, &frameDepth_}) {
        if (*rb) glDeleteRenderbuffers(1, rb);
        *rb = 0;
    }
    frameWidth_ = frameHeight_ = 0;
    drewFrame_ = false;
}

bool GlRenderBackend::EnsureFrameTargets(int width, int height) {
    if (width == frameWidth_ && height == frameHeight_ && frameFramebuffer_) return true;
    ReleaseFrameTargets();
    auto makeTargets = [](GLuint& framebuffer, GLuint& color, GLuint& depth, int samples, int w, int h) {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    bool ok = makeTargets(frameFramebuffer_, frameColor_, frameDepth_, 0, width, height);
    if (ok && samples_) ok = makeTargets(msFramebuffer_, msColor_, msDepth_, samples_, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Error("Render: cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                   " frame to draw into");
        ReleaseFrameTargets();
        return false;
    }
    frameWidth_ = width;
    frameHeight_ = height;
    return true;
}

void GlRenderBackend::ForgetDeadTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        GpuTexture& gpu = *it->second;
        if (!gpu.owner.expired()) {
            ++it;
            continue;
        }
        if (gpu.texture) glDeleteTextures(1, &gpu.texture);
        if (gpu.framebuffer) glDeleteFramebuffers(1, &gpu.framebuffer);
        if (gpu.depth) glDeleteRenderbuffers(1, &gpu.depth);
        it = textures_.erase(it);
    }
}

GlRenderBackend::GpuTexture* GlRenderBackend::TargetFor(const std::shared_ptr<Texture>& texture) {
    auto& slot = textures_[texture.get()];
    if (slot && slot->owner.lock() == texture && slot->framebuffer && slot->width == texture->width() &&
        slot->height == texture->height()) {
        return slot.get();
    }
    if (slot) {
        if (slot->texture) glDeleteTextures(1, &slot->texture);
        if (slot->framebuffer) glDeleteFramebuffers(1, &slot->framebuffer);
        if (slot->depth) glDeleteRenderbuffers(1, &slot->depth);
    }
    slot = std::make_unique<GpuTexture>();
    slot->owner = texture;
    slot->width = std::max(texture->width(), 1);
    slot->height = std::max(texture->height(), 1);
    glGenTextures(1, &slot->texture);
    glBindTexture(GL_TEXTURE_2D, slot->texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, slot->width, slot->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &slot->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, slot->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, slot->width, slot->height);
    glGenFramebuffers(1, &slot->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, slot->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, slot->texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, slot->depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Render: cannot draw into the render texture " + texture->name);
    }
    return slot.get();
}

GLuint GlRenderBackend::TextureFor(const std::shared_ptr<Texture>& texture) {
    if (!texture) return whiteTexture_;
    if (texture->isRenderTarget()) return TargetFor(texture)->texture;
    if (texture->width() <= 0 || texture->height() <= 0) return whiteTexture_;
    auto& slot = textures_[texture.get()];
    if (slot && slot->owner.lock() != texture) {  // a new picture where a dead one lived
        glDeleteTextures(1, &slot->texture);
        slot.reset();
    }
    if (!slot) {
        slot = std::make_unique<GpuTexture>();
        slot->owner = texture;
        glGenTextures(1, &slot->texture);
    }
    if (slot->version != texture->version()) {
        const int w = texture->width();
        const int h = texture->height();
        glBindTexture(GL_TEXTURE_2D, slot->texture);
        UploadGlPicture(*texture);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        slot->width = w;
        slot->height = h;
        slot->version = texture->version();
    }
    return slot->texture;
}

Matrix4 GlRenderBackend::ShadowPass(const RenderFrame& frame) {
    if (!frame.light.shadows || frame.meshes.empty()) return Matrix4(1.0f);
    // One orthographic view from the light around everything that casts or receives shadows.
    Vector3 low(1e30f), high(-1e30f);
    for (const MeshDraw& draw : frame.meshes) {
        if (!draw.castShadows && !draw.receiveShadows) continue;
        const Vector3 half = MeshOf(draw).halfExtent;
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 local((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                                (corner & 4) ? half.z : -half.z);
            const Vector3 world(draw.model * Vector4(local, 1));
            low = glm::min(low, world);
            high = glm::max(high, world);
        }
    }
    if (low.x > high.x) return Matrix4(1.0f);
    const Vector3 center = (low + high) * 0.5f;
    const float radius = std::clamp(glm::length(high - low) * 0.5f, 0.5f, 60.0f);
    const Vector3 direction = glm::normalize(frame.light.direction);
    const Vector3 up = std::abs(direction.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Matrix4 view = glm::lookAt(center - direction * (radius * 2), center, up);
    const Matrix4 projection = glm::ortho(-radius, radius, -radius, radius, radius * 0.25f, radius * 4);
    const Matrix4 lightViewProjection = projection * view;
    shadowRadius_ = radius;

    const int size = std::max(options_.shadowMapSize, 64);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // thin dominoes need both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowProgram_->id);
    shadowProgram_->Set("uLightViewProjection", lightViewProjection);
    // Depth alone: every caster of one shape goes in one call, whatever its material.
    meshOrder_.clear();
    for (const MeshDraw& draw : frame.meshes)
        if (draw.castShadows && draw.color.a >= 0.5f) meshOrder_.push_back(&draw);
    Batch(meshOrder_, MeshBatcher::Match::Shape, MeshBatcher::Order::FirstCome);
    for (const MeshBatch& batch : batcher_.batches()) DrawInstanced(batch);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return lightViewProjection;
}

void GlRenderBackend::Draw(const RenderFrame& frame) {
    ++frameNumber_;
    stats_ = RenderStats{};
    ForgetDeadTextures();
    ForgetDeadMeshes();
    if (!EnsureFrameTargets(std::max(frame.width, 1), std::max(frame.height, 1))) return;
    const GLuint screen = samples_ ? msFramebuffer_ : frameFramebuffer_;

    if (!frame.spriteVertices.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
        const size_t bytes = frame.spriteVertices.size() * sizeof(SpriteVertex);
        if (bytes > spriteCapacity_) {
            spriteCapacity_ = std::max(bytes, spriteCapacity_ * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteCapacity_), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.spriteVertices.data());
    }

    const Matrix4 lightViewProjection = ShadowPass(frame);

    // One clear of the whole screen: black where no camera draws, as a phone would show, or, when the
    // first camera on the screen covers all of it, that camera's own clear.
    const CameraView* first = nullptr;
    for (const CameraView& view : frame.cameras) {
        if (!view.target) {
            first = &view;
            break;
        }
    }
    const PixelRect firstRect = first ? Pixels(first->pixelRect, frameWidth_, frameHeight_) : PixelRect{};
    const bool sky = frame.hasSky && first && first->clear == CameraClearFlags::Skybox;
    const bool firstCleared =
        first && firstRect.x == 0 && firstRect.y == 0 && firstRect.width == frameWidth_ &&
        firstRect.height == frameHeight_ &&
        (first->clear == CameraClearFlags::Skybox || first->clear == CameraClearFlags::SolidColor);
    const Color background = firstCleared && !sky ? first->background : Color{0, 0, 0, 1};
    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frameWidth_, frameHeight_);
    glClearColor(background.r, background.g, background.b, background.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    for (const CameraView& view : frame.cameras)
        DrawCamera(frame, view, lightViewProjection, firstCleared && &view == first);

    glBindFramebuffer(GL_FRAMEBUFFER, screen);
    glViewport(0, 0, frameWidth_, frameHeight_);
    if (overlay_) {
        glDisable(GL_SCISSOR_TEST);
        stats_.drawCalls += overlay_(frameWidth_, frameHeight_);
        glBindFramebuffer(GL_FRAMEBUFFER, screen);
        glViewport(0, 0, frameWidth_, frameHeight_);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    for (const CoverDraw& cover : frame.covers) {
        const PixelRect r = Pixels({cover.rect.x * frameWidth_, cover.rect.y * frameHeight_,
                                    cover.rect.z * frameWidth_, cover.rect.w * frameHeight_},
                                   frameWidth_, frameHeight_);
        if (r.width <= 0 || r.height <= 0) continue;
        glScissor(r.x, r.y, r.width, r.height);
        SetBlend(SpriteBatch::Blend::Alpha);
        DrawGradient(cover.color, cover.color);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);

    if (samples_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFramebuffer_);
        glBlitFramebuffer(0, 0, frameWidth_, frameHeight_, 0, 0, frameWidth_, frameHeight_,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // The game's screen sits in the window between black bars.
    windowWidth_ = std::max(frame.windowWidth, frameWidth_);
    windowHeight_ = std::max(frame.windowHeight, frameHeight_);
    screenX_ = std::clamp(frame.screenX, 0, windowWidth_ - frameWidth_);
    screenY_ = std::clamp(frame.screenY, 0, windowHeight_ - frameHeight_);
    if (options_.present) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (windowWidth_ != frameWidth_ || windowHeight_ != frameHeight_) {
            glViewport(0, 0, windowWidth_, windowHeight_);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, frameWidth_, frameHeight_, screenX_, screenY_, screenX_ + frameWidth_,
                          screenY_ + frameHeight_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drewFrame_ = true;
}

void GlRenderBackend::DrawCamera(const RenderFrame& frame, const CameraView& view,
                                 const Matrix4& lightViewProjection, bool cleared) {
    int targetWidth = frameWidth_;
    int targetHeight = frameHeight_;
    if (view.target) {
        GpuTexture* target = TargetFor(view.target);
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        targetWidth = target->width;
        targetHeight = target->height;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, samples_ ? msFramebuffer_ : frameFramebuffer_);
    }
    const PixelRect r = Pixels(view.pixelRect, targetWidth, targetHeight);
    if (r.width <= 0 || r.height <= 0) return;
    glViewport(r.x, r.y, r.width, r.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.width, r.height);
    glDepthMask(GL_TRUE);
    const bool sky = frame.hasSky && view.clear == CameraClearFlags::Skybox;
    switch (cleared ? CameraClearFlags::Nothing : view.clear) {
        case CameraClearFlags::Skybox:
            if (sky) {
                glClear(GL_DEPTH_BUFFER_BIT);  // the sky fills whatever the meshes leave
                break;
            }
            [[fallthrough]];
        case CameraClearFlags::SolidColor:
            glClearColor(view.background.r, view.background.g, view.background.b, view.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    DrawMeshes(frame, view, lightViewProjection, false);
    if (sky) {
        // Behind everything opaque, so it is shaded only where they left the view open.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        DrawGradient(frame.skyTop, frame.skyBottom);
        glDepthMask(GL_TRUE);
    }
    DrawMeshes(frame, view, lightViewProjection, true);
    DrawSprites(frame, view);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderBackend::DrawMeshes(const RenderFrame& frame, const CameraView& view,
                                 const Matrix4& lightViewProjection, bool transparent) {
    // Opaque meshes the nearest first, so the depth test rejects what they hide before it is shaded;
    // see-through ones afterwards, the farthest first.
    std::vector<const MeshDraw*>& order = meshOrder_;
    order.clear();
    for (const MeshDraw& draw : frame.meshes) {
        if ((draw.color.a < 0.999f) == transparent) order.push_back(&draw);
    }
    if (order.empty()) return;
    SortByDistance(order, view.position, transparent ? Distance::FarthestFirst : Distance::NearestFirst);
    if (transparent) {
        SetBlend(SpriteBatch::Blend::Alpha);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);

    // Meshes of one shape and material go in one call, in the order they first come; see-through ones
    // only join their neighbours, so they stay drawn from the farthest.
    Batch(order, MeshBatcher::Match::Look,
          transparent ? MeshBatcher::Order::Kept : MeshBatcher::Order::FirstCome);
    const int shadowSize = std::max(options_.shadowMapSize, 64);
    Program* current = nullptr;
    for (const MeshBatch& batch : batcher_.batches()) {
        const MeshDraw& draw = *batch.first;
        const bool shadowed = draw.lit && frame.light.shadows && draw.receiveShadows;
        const bool mirror =
            draw.lit && std::clamp(draw.metallic, 0.0f, 1.0f) * std::clamp(draw.glossiness, 0.0f, 1.0f) > 0;
        const unsigned features = (draw.lit ? kLit : 0) | (draw.texture ? kTextured : 0) |
                                  (shadowed ? kShadowed : 0) | (mirror ? kMirror : 0);
        Program* program = MeshProgram(features);
        if (!program) continue;
        Program& p = *program;
        if (program != current) {
            current = program;
            glUseProgram(p.id);
            p.Set("uViewProjection", view.projection * view.view);
            p.Set("uLightViewProjection", lightViewProjection);
            // Shadow lookups start a texel and a half off the surface, against acne on slopes.
            p.Set("uNormalOffset", frame.light.shadows ? shadowRadius_ * 2.0f / shadowSize * 1.5f : 0.0f);
            p.Set("uShadowTexel", 1.0f / shadowSize);
            p.Set("uShadowStrength", frame.light.shadowStrength);
            p.Set("uEye", view.position);
            p.Set("uLightDirection", glm::normalize(frame.light.direction));
            p.Set("uLightColor", Rgb(frame.light.color) * frame.light.intensity);
            p.Set("uAmbient", Rgb(frame.ambient));
            p.Set("uSkyTop", Rgb(frame.skyTop));
            p.Set("uSkyBottom", Rgb(frame.skyBottom));
            p.Set("uTexture", 0);
            p.Set("uShadowMap", 1);
        }
        glFrontFace(batch.mirrored ? GL_CCW : GL_CW);
        p.Set("uColor", draw.color);
        p.Set("uMetallic", draw.metallic);
        p.Set("uGlossiness", draw.glossiness);
        p.Set("uTiling", draw.tiling);
        glBindTexture(GL_TEXTURE_2D, TextureFor(draw.texture));
        DrawInstanced(batch);
    }
    glFrontFace(GL_CW);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderBackend::DrawSprites(const RenderFrame& frame, const CameraView& view) {
    if (view.batchCount == 0) return;
    Program& p = *spriteProgram_;
    glUseProgram(p.id);
    p.Set("uViewProjection", view.projection * view.view);
    p.Set("uTexture", 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(spriteVao_);
    glActiveTexture(GL_TEXTURE0);
    for (size_t i = view.firstBatch; i < view.firstBatch + view.batchCount && i < frame.batches.size(); ++i) {
        const SpriteBatch& batch = frame.batches[i];
        if (batch.vertexCount == 0) continue;
        SetBlend(batch.blend);
        p.Set("uSoftDot", batch.softDot ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, TextureFor(batch.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.firstVertex),
                     static_cast<GLsizei>(batch.vertexCount));
        ++stats_.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderBackend::DrawGradient(const Color& top, const Color& bottom) {
    Program& p = *gradientProgram_;
    glUseProgram(p.id);
    p.Set("uTop", top);
    p.Set("uBottom", bottom);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
}

void GlRenderBackend::Batch(const std::vector<const MeshDraw*>& draws, MeshBatcher::Match match,
                            MeshBatcher::Order order) {
    batcher_.Batch(draws, match, order);
    const std::vector<const MeshDraw*>& sorted = batcher_.draws();
    instances_.resize(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        instances_[i].model = sorted[i]->model;
        if (match == MeshBatcher::Match::Look)
            instances_[i].normalMatrix = glm::transpose(glm::inverse(glm::mat3(sorted[i]->model)));
    }
    stats_.meshes += static_cast<int>(sorted.size());
    if (instances_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // A fresh store each time, so the driver need not wait for the draws that read the last one.
    const size_t bytes = instances_.size() * sizeof(Instance);
    instanceCapacity_ = std::max(instanceCapacity_, bytes);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

void GlRenderBackend::DrawInstanced(const MeshBatch& batch) {
    const GpuMesh& mesh = MeshOf(*batch.first);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t base = batch.firstDraw * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + column * sizeof(Vector4)));
    }
    for (GLuint column = 0; column < 3; ++column) {
        glVertexAttribPointer(7 + column, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + sizeof(Matrix4) + column * sizeof(Vector3)));
    }
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.count));
    ++stats_.drawCalls;
}

std::shared_ptr<Texture> GlRenderBackend::ReadFrame() {
    if (!drewFrame_ || !frameFramebuffer_) return nullptr;
    const int w = frameWidth_;
    const int h = frameHeight_;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFramebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The picture is the whole window, as the player sees it: the game's screen between black bars.
    const int pictureW = std::max(windowWidth_, w);
    const int pictureH = std::max(windowHeight_, h);
    std::vector<uint8_t> rows(static_cast<size_t>(pictureW) * pictureH * 4, 0);
    const size_t stride = static_cast<size_t>(w) * 4;
    const size_t pictureStride = static_cast<size_t>(pictureW) * 4;
    const int top = pictureH - screenY_ - h;  // rows above the screen in the picture
    for (int y = 0; y < h; ++y) {
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(stride * (h - 1 - y)), stride,
                    rows.begin() + static_cast<std::ptrdiff_t>(pictureStride * (top + y) + screenX_ * 4));
    }
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;  // a screenshot is opaque
    auto picture = std::make_shared<Texture>();
    picture->name = "frame";
    picture->SetPixels(pictureW, pictureH, std::move(rows));
    return picture;
}

}  // namespace engine
