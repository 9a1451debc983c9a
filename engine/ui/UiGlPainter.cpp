/*
 * Draws a list of screen-space quads with OpenGL, joining neighbours that share a texture into one
 * call. Draw makes the GL objects on first use, uploads four vertices per quad, and asks
 * TextureName for the GL texture of each run. Textures come from the renderer's lookup when one is
 * set, otherwise from copies kept here and refreshed by version. Creation, drawing and destruction
 * need the GL context current; after losing it, ContextLost must run first so that old names are
 * forgotten instead of deleted.
 */
#include "engine/ui/UiGlPainter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlPictureUpload.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

// Maps pixels to clip space: on a screen 1920 wide, x = 480 becomes 480 / 1920 * 2 - 1 = -0.5.
// Both use a bottom-left origin, so y needs no flip.
const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Plain coloured quads go through the same shader with a white texture, which leaves the vertex
// colour unchanged.
const char* const kFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// The layout must match the attribute offsets set in Make: position, uv, then colour, tightly
// packed floats.
struct Vertex {
    float x, y, u, v, r, g, b, a;
};

// Acts on the texture currently bound to the active unit, so the caller binds it first.
void SetSampling() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

struct UiGlPainter::Gl {
    GLuint program = 0;
    GLint screenUniform = -1;
    GLint textureUniform = -1;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint white = 0;
    // Clamps every picture at its edges while the interface draws: the renderer's copies of shared
    // pictures repeat, which would bleed the opposite edge into a sprite's border.
    GLuint sampler = 0;
    size_t indexQuads = 0;  // quads the index buffer covers
    std::vector<Vertex> vertices;

    // Make can stop part-way and ContextLost zeroes the names, so only names that are set are
    // deleted.
    ~Gl() {
        if (program) glDeleteProgram(program);
        if (vertexBuffer) glDeleteBuffers(1, &vertexBuffer);
        if (indexBuffer) glDeleteBuffers(1, &indexBuffer);
        if (vertexArray) glDeleteVertexArrays(1, &vertexArray);
        if (white) glDeleteTextures(1, &white);
        if (sampler) glDeleteSamplers(1, &sampler);
    }

    bool Make() {
        program = LinkGlProgram(kVertexShader, kFragmentShader, "UiGlPainter");
        if (!program) return false;
        screenUniform = glGetUniformLocation(program, "uScreen");
        textureUniform = glGetUniformLocation(program, "uTexture");

        glGenVertexArrays(1, &vertexArray);
        glGenBuffers(1, &vertexBuffer);
        glGenBuffers(1, &indexBuffer);
        glBindVertexArray(vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        // The vertex array remembers this index buffer binding, so it must be bound before the
        // buffer. The attribute pointers below likewise capture the vertex buffer bound at that
        // moment.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, r)));
        glBindVertexArray(0);

        // One opaque white pixel, used for quads without a texture and whenever a picture cannot
        // be supplied.
        const unsigned char pixel[4] = {255, 255, 255, 255};
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        SetSampling();
        glGenSamplers(1, &sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return glGetError() == GL_NO_ERROR;
    }

    // Grows the index buffer by doubling from 256, so 300 quads get room for 512. The indices
    // depend only on a quad's position in the list and are reused between frames. The vertex array
    // must be bound, as it decides which index buffer is filled.
    void CoverIndices(size_t quads) {
        if (quads <= indexQuads) return;
        size_t wanted = indexQuads ? indexQuads : 256;
        while (wanted < quads) wanted *= 2;
        std::vector<GLuint> indices(wanted * 6);
        for (size_t q = 0; q < wanted; ++q) {
            const auto base = static_cast<GLuint>(q * 4);
            // Two triangles sharing the diagonal from bottom-left to top-right; quad 1 uses 4, 5,
            // 6 and 4, 6, 7.
            const GLuint quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            for (int k = 0; k < 6; ++k) indices[q * 6 + static_cast<size_t>(k)] = quad[k];
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
                     indices.data(), GL_STATIC_DRAW);
        indexQuads = wanted;
    }
};

UiGlPainter::UiGlPainter() = default;

UiGlPainter::~UiGlPainter() {
    // gl_ releases its own objects; the texture copies are held outside it and are deleted here.
    for (auto& [texture, copy] : copies_) {
        if (copy.name) glDeleteTextures(1, &copy.name);
    }
}

void UiGlPainter::ContextLost() {
    if (gl_) {
        // The names died with their context. Zeroing them keeps the destructor from deleting
        // unrelated objects that have the same names in a new context.
        gl_->program = gl_->vertexBuffer = gl_->indexBuffer = gl_->vertexArray = gl_->white = gl_->sampler =
            0;
        gl_.reset();
    }
    // Dropped without glDeleteTextures for the same reason; clearing failed_ lets the next Draw
    // try again.
    copies_.clear();
    failed_ = false;
}

void UiGlPainter::ForgetDeadCopies() {
    for (auto it = copies_.begin(); it != copies_.end();) {
        // The copies hold only weak references, so they never keep a picture alive; one whose
        // owner is gone is deleted here.
        if (!it->second.owner.expired()) {
            ++it;
            continue;
        }
        if (it->second.name) glDeleteTextures(1, &it->second.name);
        it = copies_.erase(it);
    }
}

uint32_t UiGlPainter::TextureName(const std::shared_ptr<Texture>& texture) {
    if (!texture) return gl_->white;
    // With a lookup set, no copies are made here at all, and a name of 0 falls back to white.
    if (lookup_) {
        const uint32_t name = lookup_(texture);
        return name ? name : gl_->white;
    }
    // A render target's image is made on the GPU, so there are no pixels here to copy; the error
    // is logged once to avoid repeating it every frame.
    if (texture->isRenderTarget()) {
        if (!warnedRenderTarget_) {
            warnedRenderTarget_ = true;
            Log::Error("UiGlPainter: render texture \"" + texture->name +
                       "\" drawn without the renderer's lookup");
        }
        return gl_->white;
    }
    const int width = texture->width(), height = texture->height();
    const auto& pixels = texture->pixels();
    const size_t stride = static_cast<size_t>(width) * 4;
    // Four bytes per pixel: a 16 x 8 picture needs at least 512 bytes, or the upload would read
    // past the end.
    if (width <= 0 || height <= 0 || pixels.size() < stride * static_cast<size_t>(height)) return gl_->white;
    Copy& copy = copies_[texture.get()];
    // The map is keyed by address, which a new texture can reuse, so the weak owner tells the two
    // apart.
    if (copy.name && copy.owner.lock() != texture) {  // a new picture where a dead one lived
        glDeleteTextures(1, &copy.name);
        copy = Copy{};
    }
    if (!copy.name) {
        copy.owner = texture;
        glGenTextures(1, &copy.name);
    }
    // Uploads only when the picture's version has moved on, so an unchanged picture costs no
    // transfer.
    if (copy.version != texture->version()) {
        glBindTexture(GL_TEXTURE_2D, copy.name);
        UploadGlPicture(*texture);
        SetSampling();
        copy.version = texture->version();
    }
    return copy.name;
}

bool UiGlPainter::Draw(const UiDrawList& list, int width, int height) {
    drawCalls_ = 0;
    // After a failed setup every call returns at once, without logging again, until ContextLost.
    if (failed_) return false;
    if (!gl_) {
        gl_ = std::make_unique<Gl>();
        if (!gl_->Make()) {
            Log::Error("UiGlPainter: cannot make its GL objects; the interface is not drawn");
            gl_.reset();
            failed_ = true;
            return false;
        }
    }
    // Nothing to draw counts as success.
    if (list.quads.empty() || width <= 0 || height <= 0) return true;
    Gl& gl = *gl_;

    ForgetDeadCopies();
    gl.vertices.clear();
    gl.vertices.reserve(list.quads.size() * 4);
    for (const UiQuad& quad : list.quads) {
        // The same corner order as UiQuad::corners: bottom-left, bottom-right, top-right,
        // top-left.
        const float uvs[4][2] = {{quad.uvMin.x, quad.uvMin.y},
                                 {quad.uvMax.x, quad.uvMin.y},
                                 {quad.uvMax.x, quad.uvMax.y},
                                 {quad.uvMin.x, quad.uvMax.y}};
        for (int i = 0; i < 4; ++i) {
            gl.vertices.push_back({quad.corners[i].x, quad.corners[i].y, uvs[i][0], uvs[i][1], quad.color.r,
                                   quad.color.g, quad.color.b, quad.color.a});
        }
    }

    // Remembers these four switches so that they can be put back after drawing.
    const GLboolean blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE), scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE as its source factor so that coverage adds up properly: 0.5 drawn over 0
    // leaves 0.5, where GL_SRC_ALPHA would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width, height);

    glUseProgram(gl.program);
    glUniform2f(gl.screenUniform, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(gl.textureUniform, 0);
    glActiveTexture(GL_TEXTURE0);
    // A bound sampler overrides the texture's own filter and wrap settings, including those of
    // textures from the lookup.
    glBindSampler(0, gl.sampler);
    glBindVertexArray(gl.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.vertices.size() * sizeof(Vertex)),
                 gl.vertices.data(), GL_STREAM_DRAW);
    // Must follow the vertex array binding above, which selects the index buffer.
    gl.CoverIndices(list.quads.size());

    // Only consecutive quads are joined, because reordering would change what overlaps what.
    // Textures A A B A take three draw calls; neighbouring quads without a texture also form one
    // run.
    size_t start = 0;
    while (start < list.quads.size()) {
        const std::shared_ptr<Texture>& texture = list.quads[start].texture;
        size_t end = start + 1;
        while (end < list.quads.size() && list.quads[end].texture == texture) ++end;
        glBindTexture(GL_TEXTURE_2D, TextureName(texture));
        // The last argument is a byte offset into the index buffer: a run starting at quad 2
        // begins at 2 * 6 * 4 = 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(start * 6 * sizeof(GLuint)));
        ++drawCalls_;
        start = end;
    }

    // Unbinding keeps later index buffer bindings elsewhere from altering this vertex array, and a
    // sampler left on unit 0 would override other textures' settings.
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glUseProgram(0);
    if (!blend) glDisable(GL_BLEND);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    return true;
}

}  // namespace engine
