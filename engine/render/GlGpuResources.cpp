// The GL backend's copies of what the frames draw: textures and render targets, meshes, and the
// multisampled and plain buffers the frame is drawn into; each made on first use and released once gone.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/GlPictureUpload.h"
#include "engine/render/GlRenderBackendImpl.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// Works on whatever texture is bound to GL_TEXTURE_2D, so the caller binds first. Only the
// shrinking filter is a choice: mipmaps play no part when a texture is magnified.
void SetSampling(GLint minFilter, GLint wrap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// A framebuffer with a colour and a depth renderbuffer of the given samples; false when incomplete.
bool MakeRenderbufferTarget(GLuint& framebuffer, GLuint& color, GLuint& depth, int samples, int w, int h) {
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    // With 0 samples this gives plain storage, so one function makes both the multisampled buffers
    // and the plain ones they resolve into.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    // The framebuffer stays bound, and its names are handed back even when it is incomplete;
    // EnsureFrameTargets does the unbinding and releasing.
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
}  // namespace

// The vertex array and the buffer must both be bound before the call: GL records the pair in the
// vertex array. With a buffer bound, the last argument is a byte offset into it, not an address.
void FloatAttribute(GLuint location, GLint components, size_t stride, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(offset));
}

// ---- the frame's buffers ----

void GlRenderBackend::Impl::ReleaseFrameTargets() {
    // Each name goes back to 0 once deleted, so a second call, or a call after only some buffers
    // were made, deletes nothing twice.
    for (GLuint* fb : {&msFramebuffer_, &frameFramebuffer_}) {
        if (*fb) glDeleteFramebuffers(1, fb);
        *fb = 0;
    }
    for (GLuint* rb : {&msColor_, &msDepth_, &frameColor_, &frameDepth_}) {
        if (*rb) glDeleteRenderbuffers(1, rb);
        *rb = 0;
    }
    frameWidth_ = frameHeight_ = 0;
    // The last picture went with its buffers, so ReadFrame gives nullptr until another Draw runs
    // to its end.
    drewFrame_ = false;
}

bool GlRenderBackend::Impl::EnsureFrameTargets(int width, int height) {
    if (width == frameWidth_ && height == frameHeight_ && frameFramebuffer_) return true;
    ReleaseFrameTargets();
    bool ok = MakeRenderbufferTarget(frameFramebuffer_, frameColor_, frameDepth_, 0, width, height);
    // samples_ is 0 or at least 2. At 0 the multisampled names stay 0 and screenFramebuffer()
    // picks the plain buffer instead.
    if (ok && samples_)
        ok = MakeRenderbufferTarget(msFramebuffer_, msColor_, msDepth_, samples_, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Error("Render: cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                   " frame to draw into");
        // Drops whatever half was made. The size is 0 again too, so the next Draw tries afresh
        // instead of taking the early return above.
        ReleaseFrameTargets();
        return false;
    }
    frameWidth_ = width;
    frameHeight_ = height;
    return true;
}

// ---- textures ----

void GlRenderBackend::Impl::Release(GpuTexture& gpu) {
    if (gpu.texture) glDeleteTextures(1, &gpu.texture);
    if (gpu.framebuffer) glDeleteFramebuffers(1, &gpu.framebuffer);
    if (gpu.depth) glDeleteRenderbuffers(1, &gpu.depth);
}

// The map holds its owners weakly, so caching a texture does not keep it alive. Draw runs this
// before the frame touches the cache, which gives back GPU memory before new copies are made.
void GlRenderBackend::Impl::ForgetDeadTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second->owner.expired()) {
            ++it;
            continue;
        }
        Release(*it->second);
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = textures_.erase(it);
    }
}

GlRenderBackend::Impl::GpuTexture* GlRenderBackend::Impl::TargetFor(const std::shared_ptr<Texture>& texture) {
    auto& slot = textures_[texture.get()];
    // The key is only an address, which a new texture can inherit from a dead one, hence the owner
    // check. The framebuffer check turns down a slot that holds a plain picture, and the size
    // checks turn down a target whose texture was resized.
    if (slot && slot->owner.lock() == texture && slot->framebuffer && slot->width == texture->width() &&
        slot->height == texture->height()) {
        return slot.get();
    }
    if (slot) Release(*slot);
    slot = std::make_unique<GpuTexture>();
    slot->owner = texture;
    slot->width = std::max(texture->width(), 1);
    slot->height = std::max(texture->height(), 1);
    glGenTextures(1, &slot->texture);
    glBindTexture(GL_TEXTURE_2D, slot->texture);
    // No pixels are passed: this only reserves storage, and the content is undefined until
    // something is drawn or cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, slot->width, slot->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    // The target has a single level. A mipmap filter here would leave the texture incomplete, and
    // it would sample as black.
    SetSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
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

GLuint GlRenderBackend::Impl::TextureFor(const std::shared_ptr<Texture>& texture) {
    // Without a picture the caller still gets a texture it can bind, the one white pixel made in
    // Init.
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
    // The slot remembers which version it uploaded: an unchanged picture costs a lookup, and a
    // changed one is uploaded again into the same GL texture, so its name stays valid.
    if (slot->version != texture->version()) {
        const int w = texture->width();
        const int h = texture->height();
        glBindTexture(GL_TEXTURE_2D, slot->texture);
        UploadGlPicture(*texture);
        // The smaller levels are computed from the one just uploaded, so this has to follow every
        // upload or distant surfaces would show the old picture.
        glGenerateMipmap(GL_TEXTURE_2D);
        SetSampling(GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT);
        slot->width = w;
        slot->height = h;
        slot->version = texture->version();
    }
    return slot->texture;
}

// ---- meshes ----

GlRenderBackend::Impl::GpuMesh GlRenderBackend::Impl::Upload(const MeshData& data) {
    GpuMesh mesh;
    mesh.indexCount = static_cast<int32_t>(data.indices.size());
    mesh.halfExtent = Vector3(0);
    // The box is symmetric about the local origin, not the tightest fit: vertices from x = -2 to x
    // = 1 give a half extent of 2.
    for (const MeshVertex& v : data.vertices)
        mesh.halfExtent = glm::max(mesh.halfExtent, glm::abs(v.position));
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mesh.ibo);
    // The index buffer binding is part of the vertex array's state, so it must be made while the
    // array is bound and not be undone before the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    FloatAttribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
    FloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
    FloatAttribute(2, 2, sizeof(MeshVertex), offsetof(MeshVertex, uv));
    // The instance's model matrix (3..6) and normal matrix (7..9), one column an attribute; DrawInstanced
    // points them into the instance buffer.
    for (GLuint location = 3; location <= 9; ++location) {
        glEnableVertexAttribArray(location);
        // A divisor of 1 moves these on once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    return mesh;
}

void GlRenderBackend::Impl::Release(GpuMesh& mesh) {
    if (mesh.vao) glDeleteVertexArrays(1, &mesh.vao);
    if (mesh.vbo) glDeleteBuffers(1, &mesh.vbo);
    if (mesh.ibo) glDeleteBuffers(1, &mesh.ibo);
    // Back to zero names and no indices, so releasing it again does nothing.
    mesh = GpuMesh{};
}

// The reference points into a std::map, where adding other meshes moves nothing; it holds until
// the entry is replaced or erased.
const GlRenderBackend::Impl::GpuMesh& GlRenderBackend::Impl::MeshOf(const MeshDraw& draw) {
    if (draw.mesh != MeshShape::File || !draw.file) return meshes_[draw.mesh];
    auto found = fileMeshes_.find(draw.file.get());
    // The address alone does not prove it is the same mesh; the weak source must still lead to the
    // very file being drawn.
    if (found != fileMeshes_.end() && found->second.source.lock() == draw.file) return found->second.gpu;
    if (found != fileMeshes_.end()) Release(found->second.gpu);  // an old mesh at a reused address
    FileGpuMesh& slot = fileMeshes_[draw.file.get()];
    slot.source = draw.file;
    slot.gpu = Upload(draw.file->data);
    return slot.gpu;
}

// Releases the buffers before erasing the entry, since a GpuMesh holds bare GL names that nothing
// else would delete.
void GlRenderBackend::Impl::ForgetDeadMeshes() {
    for (auto it = fileMeshes_.begin(); it != fileMeshes_.end();) {
        if (it->second.source.expired()) {
            Release(it->second.gpu);
            it = fileMeshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
