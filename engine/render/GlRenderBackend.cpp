// Makes the GL backend (its programs, primitive meshes, sprite buffer, shadow map) and draws a frame as
// its steps in order; the steps are in GlRenderPasses.cpp, the GPU copies in GlGpuResources.cpp.
#include "engine/render/GlRenderBackend.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlRenderBackendImpl.h"
#include "engine/render/GlShaders.h"
#include "engine/render/GlVersion.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// The label ends up in the log as "Render: mesh: ..." for the mesh program. LinkGlProgram has
// logged the failure by the time this returns nullptr.
std::unique_ptr<GlBackendProgram> Link(const char* vertex, const char* fragment, const char* label) {
    const GLuint id = LinkGlProgram(vertex, fragment, std::string("Render: ") + label);
    if (!id) return nullptr;
    auto program = std::make_unique<GlBackendProgram>();
    program->id = id;
    return program;
}
}  // namespace

GlRenderBackend::GlRenderBackend(const GlBackendOptions& options) : impl_(std::make_unique<Impl>(options)) {}

GlRenderBackend::~GlRenderBackend() = default;

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(const GlBackendOptions& options) {
    // glGetString gives null when no context is current, so both uses below swap in an empty
    // string.
    const char* versionText = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::optional<GlVersion> version = ParseGlVersion(versionText ? versionText : "");
    if (!version) {
        Log::Error("Render: no GL version in \"" + std::string(versionText ? versionText : "") +
                   "\" (is a GL context current?)");
        return nullptr;
    }
    // Checked before Init, whose shaders and calls need ES 3.0; a lesser context gets this one
    // message instead of a run of compile errors.
    if (!DrawsGlEs3(*version)) {
        Log::Error("Render: the GL context is " + Describe(*version) + "; GL ES 3.0 is needed");
        return nullptr;
    }
    auto backend = std::make_unique<GlRenderBackend>(options);
    // Leaving here destroys the backend, and ~Impl deletes whatever Init had made before it
    // failed.
    if (!backend->impl_->Init()) return nullptr;
    const int samples = backend->samples();
    Log::Info(std::string("Render: drawing with ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
              " (" + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + "), " +
              (samples ? std::to_string(samples) + " samples a pixel" : "no multisampling"));
    return backend;
}

// Sets the flag ~Impl reads, so it has to be called before the backend is destroyed.
void GlRenderBackend::ContextLost() {
    impl_->contextLost_ = true;
}
RenderStats GlRenderBackend::lastStats() const {
    return impl_->stats_;
}
int GlRenderBackend::samples() const {
    return impl_->samples_;
}
void GlRenderBackend::SetOverlay(Overlay overlay) {
    impl_->overlay_ = std::move(overlay);
}
uint32_t GlRenderBackend::GpuTextureOf(const std::shared_ptr<Texture>& texture) {
    // Null gives 0 here, whereas TextureFor itself would answer with the white texture.
    return texture ? impl_->TextureFor(texture) : 0;
}

// The order matters: stale copies go first, sprites and the shadow map are prepared once for all
// cameras, and the overlay and covers are drawn after every camera so that they lie on top.
void GlRenderBackend::Draw(const RenderFrame& frame) {
    Impl& d = *impl_;
    ++d.frameNumber_;
    d.stats_ = RenderStats{};
    d.ForgetDeadTextures();
    d.ForgetDeadMeshes();
    // A size of 0 becomes 1, since a framebuffer needs at least one pixel each way. On failure the
    // frame is skipped, and drewFrame_ is already false because the buffers were released.
    if (!d.EnsureFrameTargets(std::max(frame.width, 1), std::max(frame.height, 1))) return;
    d.UploadSprites(frame);
    const Matrix4 lightViewProjection = d.ShadowPass(frame);
    const Impl::ScreenClear clear = d.ClearScreen(frame);
    // Each camera: its clear, the opaque meshes, the sky, the see-through meshes, the sprites.
    for (const CameraView& view : frame.cameras)
        d.DrawCamera(frame, view, lightViewProjection, clear.firstCleared && &view == clear.first);
    d.DrawOverlay();
    d.DrawCovers(frame);
    // Must come before Present and ReadFrame: ReadFrame reads the plain buffer, which gets the
    // multisampled picture only here.
    d.Resolve();
    d.Present(frame);
    d.drewFrame_ = true;
}

std::shared_ptr<Texture> GlRenderBackend::ReadFrame() {
    const Impl& d = *impl_;
    if (!d.drewFrame_ || !d.frameFramebuffer_) return nullptr;
    const int w = d.frameWidth_;
    const int h = d.frameHeight_;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.frameFramebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The picture is the whole window, as the player sees it: the game's screen between black bars.
    const int pictureW = std::max(d.windowWidth_, w);
    // The window size starts at 0, and taking the larger value makes the picture at least as big
    // as the frame.
    const int pictureH = std::max(d.windowHeight_, h);
    // Zero-filled, which leaves the bars around the game's screen black.
    std::vector<uint8_t> rows(static_cast<size_t>(pictureW) * pictureH * 4, 0);
    const size_t stride = static_cast<size_t>(w) * 4;
    const size_t pictureStride = static_cast<size_t>(pictureW) * 4;
    // screenY_ counts from the window's bottom, the picture's rows from its top. In a window 800
    // high, a 720-high frame with screenY_ 30 starts at row 800 - 30 - 720 = 50.
    const int top = pictureH - d.screenY_ - h;  // rows above the screen in the picture
    for (int y = 0; y < h; ++y) {
        // GL hands over the bottom row first, so picture row `top` takes the last row read, h - 1,
        // and the order reverses from there.
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(stride * (h - 1 - y)), stride,
                    rows.begin() + static_cast<std::ptrdiff_t>(pictureStride * (top + y) + d.screenX_ * 4));
    }
    for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;  // a screenshot is opaque
    auto picture = std::make_shared<Texture>();
    picture->name = "frame";
    picture->SetPixels(pictureW, pictureH, std::move(rows));
    return picture;
}

// ---- setup ----

GlRenderBackend::Impl::Program* GlRenderBackend::Impl::MeshProgram(unsigned features) {
    std::unique_ptr<Program>& program = meshPrograms_[features];
    // A set that failed once is remembered, so it is not compiled and logged again at every draw;
    // callers get nullptr each time.
    if (program || meshProgramFailed_[features]) return program.get();
    // GLSL ES wants the version on the very first line, so the defines are put after it and before
    // the body.
    std::string fragment = "#version 300 es\n";
    for (auto [feature, name] : {std::pair{kLit, "LIT"}, std::pair{kTextured, "TEXTURED"},
                                 std::pair{kShadowed, "SHADOWED"}, std::pair{kMirror, "MIRROR"}}) {
        if (features & feature) fragment += std::string("#define ") + name + "\n";
    }
    fragment += glsl::kMeshFragmentBody;
    program = Link(glsl::MeshVertex(false).c_str(), fragment.c_str(), "mesh");
    meshProgramFailed_[features] = !program;
    return program.get();
}

bool GlRenderBackend::Impl::Init() {
    // The program with every part proves the others, which leave parts out.
    Program* fullMesh = MeshProgram(kAllMeshFeatures);
    shadowProgram_ = Link(glsl::MeshVertex(true).c_str(), glsl::kShadowFragment, "shadow");
    spriteProgram_ = Link(glsl::kSpriteVertex, glsl::kSpriteFragment, "sprite");
    gradientProgram_ = Link(glsl::kGradientVertex, glsl::kGradientFragment, "gradient");
    // Checked after all four were tried, so one run logs every program that fails.
    if (!fullMesh || !shadowProgram_ || !spriteProgram_ || !gradientProgram_) return false;

    for (auto primitive : {MeshShape::Cube, MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Capsule,
                           MeshShape::Plane, MeshShape::Quad}) {
        meshes_[primitive] = Upload(BuildPrimitiveMesh(primitive));
    }

    glGenVertexArrays(1, &spriteVao_);
    glBindVertexArray(spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    // These record spriteVbo_ in the vertex array although the buffer has no storage yet; filling
    // that same buffer later keeps them valid.
    FloatAttribute(0, 3, sizeof(SpriteVertex), offsetof(SpriteVertex, position));
    FloatAttribute(1, 2, sizeof(SpriteVertex), offsetof(SpriteVertex, uv));
    FloatAttribute(2, 4, sizeof(SpriteVertex), offsetof(SpriteVertex, color));
    glGenVertexArrays(1, &emptyVao_);
    glBindVertexArray(0);
    glGenBuffers(1, &instanceVbo_);

    // White is 1 in every channel, so multiplying by a sample of it changes nothing.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    if (!MakeShadowMap()) return false;
    // Has to be settled before the first Draw, when EnsureFrameTargets makes buffers with this
    // many samples.
    ChooseSamples();
    return true;
}

bool GlRenderBackend::Impl::MakeShadowMap() {
    const int size = shadowMapSize();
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
    // Lookups through a shadow sampler give the result of a comparison instead of the stored
    // depth: with GL_LEQUAL, 1 where the point is no farther from the light than the nearest
    // surface drawn, 0 where it lies behind one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has depth only, so colour writes and reads are turned off for it.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool shadowOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shadowOk) Log::Error("Render: the shadow map framebuffer is incomplete");
    return shadowOk;
}

void GlRenderBackend::Impl::ChooseSamples() {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    int samples = options_.samples;
    if (samples == GlBackendOptions::kAutoSamples) {
        const std::string_view renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        bool software = false;
        // The driver's renderer string is searched for these names; one match anywhere in it is
        // enough to count as software.
        for (std::string_view name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
            software = software || renderer.find(name) != std::string_view::npos;
        samples = software ? 0 : 4;
    }
    // With a driver limit of 8, auto on a GPU gives 4 and a request for 16 gives 8; a request for
    // 1 gives 0.
    samples_ = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    // A driver limit below 2 can bring the count down to 1, which is no multisampling. Making it 0
    // lets the other methods test samples_ as a plain yes or no.
    if (samples_ < 2) samples_ = 0;
}

int GlRenderBackend::Impl::shadowMapSize() const {
    // The floor of 64 also catches a zero or negative option, which could not size a texture.
    return std::max(options_.shadowMapSize, 64);
}

GlRenderBackend::Impl::~Impl() {
    // The names meant something only in the lost context. In a new one the same numbers may belong
    // to other objects, which deleting would destroy.
    if (contextLost_) return;
    ReleaseFrameTargets();
    for (auto& [texture, gpu] : textures_) Release(*gpu);
    for (auto& [primitive, mesh] : meshes_) Release(mesh);
    for (auto& [key, file] : fileMeshes_) Release(file.gpu);
    if (spriteVao_) glDeleteVertexArrays(1, &spriteVao_);
    if (spriteVbo_) glDeleteBuffers(1, &spriteVbo_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    // Sets of features no material asked for, and those that failed to link, are still null.
    for (auto& program : meshPrograms_)
        if (program) glDeleteProgram(program->id);
    for (auto* program : {shadowProgram_.get(), spriteProgram_.get(), gradientProgram_.get()}) {
        if (program) glDeleteProgram(program->id);
    }
}

}  // namespace engine
