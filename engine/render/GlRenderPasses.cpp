// The steps of a GL frame, in the order it draws them: the sprites' vertices, the shadow map, the
// screen's clear, each camera (its clear, opaque meshes, sky, see-through meshes, sprites), the overlay,
// the covers, then the resolve of the multisampled frame and its copy into the window.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/GlRenderBackendImpl.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
Vector3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}
}  // namespace

// Rounds the two edges rather than the origin and the size, so rectangles that share an edge in
// floats share it in pixels too: x 10.4 with width 10.2 gives 10 to 21, width 11, and a neighbour
// starting at 20.6 begins at 21. Clamping keeps the result inside the target, and a rectangle
// wholly outside comes back with zero width or height, which callers must test before drawing.
PixelRect Pixels(const Vector4& rect, int targetWidth, int targetHeight) {
    const int x0 = std::clamp(static_cast<int>(std::lround(rect.x)), 0, targetWidth);
    const int y0 = std::clamp(static_cast<int>(std::lround(rect.y)), 0, targetHeight);
    const int x1 = std::clamp(static_cast<int>(std::lround(rect.x + rect.z)), 0, targetWidth);
    const int y1 = std::clamp(static_cast<int>(std::lround(rect.y + rect.w)), 0, targetHeight);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Colour and alpha blend separately. Additive leaves the target's alpha as it was, while Alpha
// accumulates coverage: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, and an opaque target
// stays at 1.
void SetBlend(SpriteBatch::Blend blend) {
    glEnable(GL_BLEND);
    if (blend == SpriteBatch::Blend::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void GlRenderBackend::Impl::BindScreen() {
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer());
    glViewport(0, 0, frameWidth_, frameHeight_);
}

// Puts the vertices of every camera's sprites into one buffer, which DrawSprites then reads by
// each batch's firstVertex, so this has to run before any camera is drawn.
void GlRenderBackend::Impl::UploadSprites(const RenderFrame& frame) {
    if (frame.spriteVertices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    const size_t bytes = frame.spriteVertices.size() * sizeof(SpriteVertex);
    // The store at least doubles when it grows and never shrinks: with 1000 bytes held, a need of
    // 1200 allocates 2000 and a need of 3000 allocates 3000. Reallocating drops the old contents,
    // which is fine because the upload below rewrites from offset 0.
    if (bytes > spriteCapacity_) {
        spriteCapacity_ = std::max(bytes, spriteCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteCapacity_), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.spriteVertices.data());
}

// Fills the shadow map and returns the matrix that DrawMeshes needs to look it up. The early exits
// return identity and leave the map and shadowRadius_ as they were.
Matrix4 GlRenderBackend::Impl::ShadowPass(const RenderFrame& frame) {
    if (!frame.light.shadows || frame.meshes.empty()) return Matrix4(1.0f);
    // One orthographic view from the light around everything that casts or receives shadows.
    Vector3 low(1e30f), high(-1e30f);
    for (const MeshDraw& draw : frame.meshes) {
        if (!draw.castShadows && !draw.receiveShadows) continue;
        const Vector3 half = MeshOf(draw).halfExtent;
        // The bits of corner choose the signs, bit 0 for x, bit 1 for y and bit 2 for z, so corner
        // 5 is (+x, -y, +z). All eight are transformed because a rotated box can reach its
        // extremes at any of them.
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 local((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                                (corner & 4) ? half.z : -half.z);
            const Vector3 world(draw.model * Vector4(local, 1));
            low = glm::min(low, world);
            high = glm::max(high, world);
        }
    }
    // The bounds still hold their starting values, so no mesh casts or receives, and no mesh will
    // sample the map either.
    if (low.x > high.x) return Matrix4(1.0f);
    const Vector3 center = (low + high) * 0.5f;
    // Half the diagonal is the radius of a sphere around the box, which fits the view whichever
    // way the light points: a 6 x 2 x 3 box has diagonal 7 and radius 3.5. The lower limit keeps
    // the projection from collapsing to zero size. Above 60 the outskirts fall outside the map,
    // where the shader's Sunlight counts them as lit.
    const float radius = std::clamp(glm::length(high - low) * 0.5f, 0.5f, 60.0f);
    const Vector3 direction = glm::normalize(frame.light.direction);
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // light switches from Y to Z.
    const Vector3 up = std::abs(direction.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // The eye sits two radii back, so the sphere lies between one and three radii away, within the
    // near and far planes. For radius 10 that is 10 to 30, against planes at 2.5 and 40.
    const Matrix4 view = glm::lookAt(center - direction * (radius * 2), center, up);
    const Matrix4 projection = glm::ortho(-radius, radius, -radius, radius, radius * 0.25f, radius * 4);
    const Matrix4 lightViewProjection = projection * view;
    shadowRadius_ = radius;

    const int size = shadowMapSize();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, size, size);
    // glClear obeys both the scissor and the depth mask, so either one left over from earlier
    // drawing could keep part or all of the map from being cleared.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // thin dominoes need both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more on steep slopes, so that lit surfaces do
    // not shadow themselves. It must be switched off again after the pass or the colour meshes
    // would be shifted as well.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowProgram_->id);
    shadowProgram_->Set("uLightViewProjection", lightViewProjection);
    // Depth alone: every caster of one shape goes in one call, whatever its material.
    meshOrder_.clear();
    // A see-through caster counts as solid from alpha 0.5 up and casts nothing below that, since
    // the map holds depth and no partial shade. The list is scratch space shared with DrawMeshes
    // and points into frame.meshes.
    for (const MeshDraw& draw : frame.meshes)
        if (draw.castShadows && draw.color.a >= 0.5f) meshOrder_.push_back(&draw);
    Batch(meshOrder_, MeshBatcher::Match::Shape, MeshBatcher::Order::FirstCome);
    for (const MeshBatch& batch : batcher_.batches()) DrawInstanced(batch);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return lightViewProjection;
}

GlRenderBackend::Impl::ScreenClear GlRenderBackend::Impl::ClearScreen(const RenderFrame& frame) {
    // One clear of the whole screen: black where no camera draws, as a phone would show, or, when the
    // first camera on the screen covers all of it, that camera's own clear.
    const CameraView* first = nullptr;
    for (const CameraView& view : frame.cameras) {
        if (!view.target) {
            first = &view;
            break;
        }
    }
    // With no camera on the screen the rectangle stays empty and firstCleared is false, so the
    // clear is plain black.
    const PixelRect firstRect = first ? Pixels(first->pixelRect, frameWidth_, frameHeight_) : PixelRect{};
    const bool sky = frame.hasSky && first && first->clear == CameraClearFlags::Skybox;
    const bool firstCleared =
        first && firstRect.x == 0 && firstRect.y == 0 && firstRect.width == frameWidth_ &&
        firstRect.height == frameHeight_ &&
        (first->clear == CameraClearFlags::Skybox || first->clear == CameraClearFlags::SolidColor);
    // A sky camera gets black because DrawSky later paints whatever the meshes leave open. A
    // Skybox camera in a frame without a sky uses its background colour, the same fallback as in
    // ClearCamera.
    const Color background = firstCleared && !sky ? first->background : Color{0, 0, 0, 1};
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer());
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frameWidth_, frameHeight_);
    glClearColor(background.r, background.g, background.b, background.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The flag belongs to this one camera: given to DrawCamera as cleared, it spares a second
    // clear of the same pixels.
    return {first, firstCleared};
}

// Draws one camera from start to finish, into its own texture or the screen. A later step cannot
// count on the screen being bound afterwards, since a camera with a target leaves that target's
// framebuffer in place.
void GlRenderBackend::Impl::DrawCamera(const RenderFrame& frame, const CameraView& view,
                                       const Matrix4& lightViewProjection, bool cleared) {
    int targetWidth = frameWidth_;
    int targetHeight = frameHeight_;
    if (view.target) {
        GpuTexture* target = TargetFor(view.target);
        glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
        targetWidth = target->width;
        targetHeight = target->height;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer());
    }
    const PixelRect r = Pixels(view.pixelRect, targetWidth, targetHeight);
    if (r.width <= 0 || r.height <= 0) return;
    glViewport(r.x, r.y, r.width, r.height);
    // The viewport does not limit glClear but the scissor does, so without it this camera's clear
    // would wipe what other cameras drew beside it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.width, r.height);
    glDepthMask(GL_TRUE);
    const bool sky = frame.hasSky && view.clear == CameraClearFlags::Skybox;
    ClearCamera(view, sky, cleared);
    DrawMeshes(frame, view, lightViewProjection, false);
    // The sky has to come before the see-through meshes: they write no depth, so a sky drawn later
    // would paint over them.
    if (sky) DrawSky(frame);
    DrawMeshes(frame, view, lightViewProjection, true);
    DrawSprites(frame, view);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderBackend::Impl::ClearCamera(const CameraView& view, bool sky, bool cleared) {
    // A camera whose clear ClearScreen has already done is handled as Nothing.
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
}

void GlRenderBackend::Impl::DrawSky(const RenderFrame& frame) {
    // Behind everything opaque, so it is shaded only where they left the view open.
    glEnable(GL_DEPTH_TEST);
    // The gradient lies at depth 1.0 exactly, the same as the cleared buffer, so a strict GL_LESS
    // would reject all of it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    DrawGradient(frame.skyTop, frame.skyBottom);
    glDepthMask(GL_TRUE);
}

void GlRenderBackend::Impl::DrawMeshes(const RenderFrame& frame, const CameraView& view,
                                       const Matrix4& lightViewProjection, bool transparent) {
    // Opaque meshes the nearest first, so the depth test rejects what they hide before it is shaded;
    // see-through ones afterwards, the farthest first.
    std::vector<const MeshDraw*>& order = meshOrder_;
    order.clear();
    for (const MeshDraw& draw : frame.meshes) {
        // The two calls split the meshes between them at alpha 0.999, by the material's colour
        // alone; alpha in the texture does not make a mesh see-through.
        if ((draw.color.a < 0.999f) == transparent) order.push_back(&draw);
    }
    if (order.empty()) return;
    SortByDistance(order, view.position, transparent ? Distance::FarthestFirst : Distance::NearestFirst);
    if (transparent) {
        SetBlend(SpriteBatch::Blend::Alpha);
        // See-through surfaces are tested against opaque depth but leave none of their own, so
        // they do not cut out the sprites drawn after them.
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
    // Unit 0 must be active again here, because the loop's glBindTexture acts on the active unit
    // and would otherwise replace the shadow map.
    glActiveTexture(GL_TEXTURE0);

    // Meshes of one shape and material go in one call, in the order they first come; see-through ones
    // only join their neighbours, so they stay drawn from the farthest.
    Batch(order, MeshBatcher::Match::Look,
          transparent ? MeshBatcher::Order::Kept : MeshBatcher::Order::FirstCome);
    // The map spans twice shadowRadius_ in world units, so at radius 10 and size 2048 one texel is
    // about 0.0098 units and the normal offset below about 0.0146.
    const int shadowSize = shadowMapSize();
    Program* current = nullptr;
    for (const MeshBatch& batch : batcher_.batches()) {
        const MeshDraw& draw = *batch.first;
        const bool shadowed = draw.lit && frame.light.shadows && draw.receiveShadows;
        // Uses the same product as the shader's mirror term. When either factor is zero that term
        // adds nothing, so the program without it gives the same picture: metallic 0.8 with
        // glossiness 0 needs no mirror part.
        const bool mirror =
            draw.lit && std::clamp(draw.metallic, 0.0f, 1.0f) * std::clamp(draw.glossiness, 0.0f, 1.0f) > 0;
        const unsigned features = (draw.lit ? kLit : 0) | (draw.texture ? kTextured : 0) |
                                  (shadowed ? kShadowed : 0) | (mirror ? kMirror : 0);
        Program* program = MeshProgram(features);
        // A null program costs only this batch; the others are still drawn.
        if (!program) continue;
        Program& p = *program;
        // Uniforms belong to their program, so those that hold for the whole pass are set when the
        // program changes, and only the material is set for each batch.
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
        // A mirroring transform reverses the winding of its triangles, so the front face is
        // flipped for that batch; otherwise culling would remove the outside and show the inside.
        glFrontFace(batch.mirrored ? GL_CCW : GL_CW);
        p.Set("uColor", draw.color);
        p.Set("uMetallic", draw.metallic);
        p.Set("uGlossiness", draw.glossiness);
        p.Set("uTiling", draw.tiling);
        glBindTexture(GL_TEXTURE_2D, TextureFor(draw.texture));
        DrawInstanced(batch);
    }
    // Puts back the winding, depth writes and blending, because later passes do not set all of
    // them: DrawSprites never sets the front face, for example.
    glFrontFace(GL_CW);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderBackend::Impl::DrawSprites(const RenderFrame& frame, const CameraView& view) {
    if (view.batchCount == 0) return;
    Program& p = *spriteProgram_;
    glUseProgram(p.id);
    p.Set("uViewProjection", view.projection * view.view);
    p.Set("uTexture", 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Sprites are hidden by opaque meshes but not by one another, so their order in the batch list
    // decides which lies on top.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(spriteVao_);
    glActiveTexture(GL_TEXTURE0);
    // The range is also held to the list's end: first 4 and count 3 with 6 batches draws 4 and 5.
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

// Fills the current viewport, cut by the scissor if that is on, with depth and blending as the
// caller left them. The shader makes its three corners from gl_VertexID, so no buffer is read, but
// desktop core profiles still require a bound vertex array.
void GlRenderBackend::Impl::DrawGradient(const Color& top, const Color& bottom) {
    Program& p = *gradientProgram_;
    glUseProgram(p.id);
    p.Set("uTop", top);
    p.Set("uBottom", bottom);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
}

// Groups the draws and uploads their instances in the batcher's order, so that a batch's firstDraw
// indexes the buffer directly. The batcher and the buffer are shared by all passes, so a pass must
// issue its DrawInstanced calls before the next Batch replaces both.
void GlRenderBackend::Impl::Batch(const std::vector<const MeshDraw*>& draws, MeshBatcher::Match match,
                                  MeshBatcher::Order order) {
    batcher_.Batch(draws, match, order);
    const std::vector<const MeshDraw*>& sorted = batcher_.draws();
    instances_.resize(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        instances_[i].model = sorted[i]->model;
        // The inverse transpose keeps normals perpendicular under uneven scaling: a scale of (2,
        // 1, 1) turns into (0.5, 1, 1) for normals. Shape matching serves the depth-only shader,
        // which reads no normal matrix, so the inverse is skipped.
        if (match == MeshBatcher::Match::Look)
            instances_[i].normalMatrix = glm::transpose(glm::inverse(glm::mat3(sorted[i]->model)));
    }
    // Counts a mesh once for each pass it is in, so a caster seen by one camera adds two.
    stats_.meshes += static_cast<int>(sorted.size());
    if (instances_.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // A fresh store each time, so the driver need not wait for the draws that read the last one.
    const size_t bytes = instances_.size() * sizeof(Instance);
    instanceCapacity_ = std::max(instanceCapacity_, bytes);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

// Relies on the buffer filled by the last Batch. The attribute pointers are moved to the batch's
// first instance, since GL ES 3.0 has no instanced draw that takes a base instance.
void GlRenderBackend::Impl::DrawInstanced(const MeshBatch& batch) {
    const GpuMesh& mesh = MeshOf(*batch.first);
    glBindVertexArray(mesh.vao);
    // glVertexAttribPointer records whichever array buffer is bound at the call, so this binding
    // has to come before the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t base = batch.firstDraw * sizeof(Instance);
    for (GLuint column = 0; column < 4; ++column) {
        // A matrix attribute takes one location per column: 3 to 6 for the model and 7 to 9 for
        // the normal matrix, as in the mesh vertex shader. The offsets require Instance to hold
        // the model first and the three normal columns straight after it.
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

void GlRenderBackend::Impl::DrawOverlay() {
    // Done even without an overlay, because the last camera may have left a texture bound and
    // DrawCovers binds nothing itself.
    BindScreen();
    if (!overlay_) return;
    glDisable(GL_SCISSOR_TEST);
    stats_.drawCalls += overlay_(frameWidth_, frameHeight_);
    // The callback may change the framebuffer and viewport, so both are set again for the covers.
    BindScreen();
}

void GlRenderBackend::Impl::DrawCovers(const RenderFrame& frame) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    for (const CoverDraw& cover : frame.covers) {
        // Cover rectangles are fractions of the screen: x 0.5 on a 1280 pixel wide frame starts at
        // pixel 640.
        const PixelRect r = Pixels({cover.rect.x * frameWidth_, cover.rect.y * frameHeight_,
                                    cover.rect.z * frameWidth_, cover.rect.w * frameHeight_},
                                   frameWidth_, frameHeight_);
        if (r.width <= 0 || r.height <= 0) continue;
        // DrawGradient fills the whole viewport, so the scissor alone gives the cover its shape.
        // Passing one colour twice makes it flat.
        glScissor(r.x, r.y, r.width, r.height);
        SetBlend(SpriteBatch::Blend::Alpha);
        DrawGradient(cover.color, cover.color);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

void GlRenderBackend::Impl::Resolve() {
    if (!samples_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFramebuffer_);
    // Source and destination must match in size for a multisampled blit. The scissor would crop
    // it, so the test has to be off by now, as DrawCovers leaves it.
    glBlitFramebuffer(0, 0, frameWidth_, frameHeight_, 0, 0, frameWidth_, frameHeight_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

void GlRenderBackend::Impl::Present(const RenderFrame& frame) {
    // The game's screen sits in the window between black bars.
    windowWidth_ = std::max(frame.windowWidth, frameWidth_);
    // Taking at least the frame's size keeps the upper limits of the clamps below from going
    // negative, which std::clamp does not allow. A 1920 wide window with a 1280 wide frame lets
    // screenX_ run from 0 to 640, so a request for 700 becomes 640.
    windowHeight_ = std::max(frame.windowHeight, frameHeight_);
    screenX_ = std::clamp(frame.screenX, 0, windowWidth_ - frameWidth_);
    screenY_ = std::clamp(frame.screenY, 0, windowHeight_ - frameHeight_);
    if (options_.present) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // When the sizes agree the blit covers every pixel, so the clear for the bars is skipped.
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
}

}  // namespace engine
