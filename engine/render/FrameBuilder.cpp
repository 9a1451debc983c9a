/*
 * Turns the active scene into a RenderFrame, plain data that a renderer can draw. Build() first
 * has Collect() sort the enabled components into lists, then fills in screen, light, sky and
 * meshes once for the frame. Lines and particles are built again for each camera, because their
 * quads turn to face it; they share one vertex array, cut into batches that each camera view
 * refers to by range. Each OpenBatch() is followed by its vertices and then CloseBatch(), and the
 * covers come last.
 */
#include "engine/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraWipe.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// Lights a scene that has no Light: from above, over the viewer's left shoulder, without shadows.
const Vector3 kDefaultLightDirection = glm::normalize(Vector3(0.35f, -1.0f, 0.45f));

// Any shader with "Additive" in its name counts, upper and lower case as written. No material
// means alpha blending.
bool IsAdditive(const Material* material) {
    return material && material->shader.find("Additive") != std::string::npos;
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// t is not clamped; callers pass shares that already lie in 0..1.
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void PushTriangle(RenderFrame& frame, const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c) {
    frame.spriteVertices.push_back(a);
    frame.spriteVertices.push_back(b);
    frame.spriteVertices.push_back(c);
}

// Starts a batch, or continues the last one when it draws the same way.
void OpenBatch(RenderFrame& frame, const CameraView& view, std::shared_ptr<Texture> texture, bool softDot,
               SpriteBatch::Blend blend) {
    // Batches before view.firstBatch belong to earlier cameras and must not grow. With firstBatch
    // at 3 and 3 batches in the frame, this view has none yet and a new one is started.
    if (frame.batches.size() > view.firstBatch) {
        SpriteBatch& last = frame.batches.back();
        // The vertices of a continued batch follow directly on its old ones, so the range stays
        // unbroken.
        if (last.texture == texture && last.softDot == softDot && last.blend == blend) return;
    }
    SpriteBatch batch;
    batch.firstVertex = frame.spriteVertices.size();
    batch.texture = std::move(texture);
    batch.softDot = softDot;
    batch.blend = blend;
    frame.batches.push_back(std::move(batch));
}

void CloseBatch(RenderFrame& frame) {
    if (frame.batches.empty()) return;
    SpriteBatch& batch = frame.batches.back();
    // Counted from the batch's start, not added up, so it also holds for a continued batch: with
    // firstVertex 12 and 30 vertices in the frame it is 18.
    batch.vertexCount = frame.spriteVertices.size() - batch.firstVertex;
}
}  // namespace

// Visits an object before its children and skips inactive subtrees. The order matters later: it
// settles ties between lights and between cameras of equal depth.
void FrameBuilder::Collect(GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& owned : object.components()) {
        Component* component = owned.get();
        if (!component->isActiveAndEnabled()) continue;
        if (auto* camera = dynamic_cast<Camera*>(component)) {
            cameras_.push_back(camera);
        } else if (auto* mesh = dynamic_cast<MeshRenderer*>(component)) {
            meshes_.push_back(mesh);
        } else if (auto* line = dynamic_cast<LineRenderer*>(component)) {
            lines_.push_back(line);
        } else if (auto* particles = dynamic_cast<ParticleSystem*>(component)) {
            particles_.push_back(particles);
        } else if (auto* light = dynamic_cast<Light*>(component)) {
            lights_.push_back(light);
        } else if (auto* wipe = dynamic_cast<CameraWipe*>(component)) {
            wipes_.push_back(wipe);
        }
    }
    for (Transform* child : object.transform().children()) Collect(child->gameObject());
}

void FrameBuilder::Build(World& world, RenderFrame& frame) {
    // The frame and the lists are emptied before they are refilled. The lists hold plain pointers
    // into the scene, so they are only good while its components live.
    frame.Clear();
    cameras_.clear();
    meshes_.clear();
    lines_.clear();
    particles_.clear();
    lights_.clear();
    wipes_.clear();
    for (GameObject* root : world.roots()) Collect(*root);

    frame.width = Screen::width();
    frame.height = Screen::height();
    // The window is taken to be at least as large as the picture, which keeps the upper bounds of
    // the clamps below from going negative. A window of 1920 and a picture of 1440 leave screenX 0
    // to 480.
    frame.windowWidth = std::max(Screen::windowWidth(), frame.width);
    frame.windowHeight = std::max(Screen::windowHeight(), frame.height);
    frame.screenX = std::clamp(Screen::x(), 0, frame.windowWidth - frame.width);
    frame.screenY = std::clamp(Screen::y(), 0, frame.windowHeight - frame.height);
    frame.ambient = RenderSettings::ambientLight();

    // The brightest light lights the scene; the first one found wins a tie.
    const Light* light = nullptr;
    for (const Light* candidate : lights_) {
        if (!light || candidate->intensity > light->intensity) light = candidate;
    }
    if (light) {
        frame.light = {light->direction(), light->color, light->intensity, light->shadows,
                       std::clamp(light->shadowStrength, 0.0f, 1.0f)};
    } else {
        frame.light = {kDefaultLightDirection, {1, 1, 1, 1}, 0.8f, false, 0};
    }

    if (const Material* sky = RenderSettings::skybox().get()) {
        frame.hasSky = true;
        const Color plain = sky->color();
        // Without "_Color1" the top takes the material's plain colour, and without "_Color2" the
        // bottom repeats the top, which gives a sky of one colour.
        frame.skyTop = sky->HasProperty("_Color1") ? sky->GetColor("_Color1") : plain;
        frame.skyBottom = sky->HasProperty("_Color2") ? sky->GetColor("_Color2") : frame.skyTop;
    } else {
        frame.skyTop = {0.55f, 0.7f, 0.9f, 1};
        frame.skyBottom = {0.2f, 0.3f, 0.45f, 1};
    }

    // Every collected mesh is added once and without regard to what the cameras see; the list is
    // shared by all views.
    for (MeshRenderer* renderer : meshes_) {
        MeshDraw draw;
        draw.mesh = renderer->mesh;
        if (renderer->mesh == MeshRenderer::Primitive::File) {
            draw.file = renderer->fileMesh();
            if (!draw.file) continue;  // missing or broken: logged, nothing drawn
        }
        draw.model = renderer->transform().localToWorldMatrix();
        // Without a material the draw keeps the defaults of MeshDraw.
        if (const Material* material = renderer->drawnMaterial()) {
            draw.color = material->color();
            draw.texture = material->mainTexture();
            // Only the exact name "Unlit" turns lighting off.
            draw.lit = material->shader != "Unlit";
            draw.metallic = std::clamp(material->GetFloat("_Metallic"), 0.0f, 1.0f);
            draw.glossiness = std::clamp(material->GetFloat("_Glossiness"), 0.0f, 1.0f);
            // Asked for first, so that a material without the property leaves the default tiling
            // in place.
            if (material->HasProperty("_Tiling")) draw.tiling = material->GetFloat("_Tiling");
        }
        draw.castShadows = renderer->castShadows;
        draw.receiveShadows = renderer->receiveShadows;
        frame.meshes.push_back(std::move(draw));
    }

    // Cameras that draw into textures go first, so the screen's cameras can show what they drew.
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) {
        // A texture camera of depth 5 still comes before a screen camera of depth -1; depth
        // decides only within each group. The sort is stable, so equal depths keep their scene
        // order.
        const bool aTexture = a->targetTexture != nullptr;
        const bool bTexture = b->targetTexture != nullptr;
        if (aTexture != bTexture) return aTexture;
        return a->depth < b->depth;
    });
    for (const Camera* camera : cameras_) {
        CameraView view;
        view.view = camera->worldToCameraMatrix();
        view.projection = camera->projectionMatrix();
        view.position = camera->transform().position();
        view.pixelRect = camera->pixelRect();
        view.clear = camera->clearFlags;
        view.background = camera->backgroundColor;
        view.target = camera->targetTexture;
        // Has to be set before any line or particle is added, because OpenBatch() reads it to tell
        // this view's batches from earlier ones.
        view.firstBatch = frame.batches.size();
        const Quaternion rotation = camera->transform().rotation();
        const Vector3 forward = rotation * math::Forward;
        // All lines go in before all particles, and the two are not sorted against each other by
        // distance.
        for (const LineRenderer* line : lines_) AddLine(*line, view, forward, camera->orthographic, frame);
        for (const ParticleSystem* system : particles_) AddParticles(*system, view, rotation, frame);
        view.batchCount = frame.batches.size() - view.firstBatch;
        frame.cameras.push_back(std::move(view));
    }

    for (const CameraWipe* wipe : wipes_) {
        const float coverage = wipe->coverage();
        // An open wipe adds no cover at all.
        if (coverage <= 0) continue;
        CoverDraw cover;
        cover.color = wipe->color();
        if (wipe->style == CameraWipe::Style::Fade) {
            cover.color.a *= coverage;
        } else {
            // The strip hangs from the top edge and grows downwards: a coverage of 0.25 gives {0,
            // 0.75, 1, 0.25}.
            cover.rect = {0, 1 - coverage, 1, coverage};
        }
        frame.covers.push_back(cover);
    }
}

// Builds the line as a flat ribbon. Width, colour and the texture's u follow the share of the
// total length walked so far, not the number of the point, so unevenly spaced points do not
// distort them.
void FrameBuilder::AddLine(const LineRenderer& line, const CameraView& view, const Vector3& cameraForward,
                           bool ortho, RenderFrame& frame) {
    const std::vector<Vector3>& points = line.points;
    if (points.size() < 2) return;
    float total = 0;
    for (size_t i = 1; i < points.size(); ++i) total += glm::distance(points[i - 1], points[i]);
    // Leaving before OpenBatch() means that a line without length adds no empty batch.
    if (total <= 1e-6f) return;

    const Material* material = line.material.get();
    const Color tint = material ? material->color() : Color{1, 1, 1, 1};
    OpenBatch(frame, view, material ? material->mainTexture() : nullptr, false,
              IsAdditive(material) ? SpriteBatch::Blend::Additive : SpriteBatch::Blend::Alpha);

    // One quad per segment, turned to face the camera, and a wedge at each bend to close the outer gap.
    float walked = 0;
    bool haveLast = false;
    SpriteVertex lastLeft{}, lastRight{}, lastCenter{};
    for (size_t i = 1; i < points.size(); ++i) {
        const Vector3 a = points[i - 1];
        const Vector3 b = points[i];
        const float length = glm::distance(a, b);
        // Repeated points are passed over, which also protects the division by length below. The
        // last corners stay as they were, so the next segment still joins the one before.
        if (length <= 1e-6f) continue;
        // For points at 0, 1 and 4 on an axis the total is 4, and the second segment runs from t0
        // = 0.25 to t1 = 1.
        const float t0 = walked / total;
        const float t1 = (walked + length) / total;
        walked += length;
        const Vector3 along = (b - a) / length;
        // In an orthographic view the direction to the camera is the same everywhere; in
        // perspective it is taken from the middle of the segment.
        const Vector3 toCamera = ortho ? -cameraForward : glm::normalize(view.position - (a + b) * 0.5f);
        // At right angles to both the segment and the view direction, so the ribbon shows its
        // broad face. The product shrinks to nothing when the segment points at the camera; then
        // world up is tried, and for an upright segment the X axis, so that normalize never gets a
        // zero vector.
        Vector3 side = glm::cross(along, toCamera);
        if (glm::length(side) < 1e-5f) side = glm::cross(along, Vector3(0, 1, 0));
        if (glm::length(side) < 1e-5f) side = Vector3(1, 0, 0);
        side = glm::normalize(side);
        // Half the width at each end, as the ribbon spreads to both sides. Widths of 0.2 to 0.6
        // give 0.3 at t0 = 0.25, so w0 is 0.15.
        const float w0 = (line.startWidth + (line.endWidth - line.startWidth) * t0) * 0.5f;
        const float w1 = (line.startWidth + (line.endWidth - line.startWidth) * t1) * 0.5f;
        const Color c0 = Multiply(Lerp(line.startColor, line.endColor, t0), tint);
        const Color c1 = Multiply(Lerp(line.startColor, line.endColor, t1), tint);
        const SpriteVertex aLeft{a - side * w0, {t0, 0}, c0};
        const SpriteVertex aRight{a + side * w0, {t0, 1}, c0};
        const SpriteVertex bLeft{b - side * w1, {t1, 0}, c1};
        const SpriteVertex bRight{b + side * w1, {t1, 1}, c1};
        // Both sides get a wedge, which saves working out which one is the outer side of the bend.
        // The first segment drawn has no corner before it and gets none.
        if (haveLast) {
            PushTriangle(frame, lastCenter, lastLeft, aLeft);
            PushTriangle(frame, lastCenter, lastRight, aRight);
        }
        // Two triangles that share the diagonal from aLeft to bRight.
        PushTriangle(frame, aLeft, bLeft, bRight);
        PushTriangle(frame, aLeft, bRight, aRight);
        lastLeft = bLeft;
        lastRight = bRight;
        lastCenter = {b, {t1, 0.5f}, c1};
        haveLast = true;
    }
    CloseBatch(frame);
}

// Builds one square for each particle, turned like the camera.
void FrameBuilder::AddParticles(const ParticleSystem& system, const CameraView& view,
                                const Quaternion& cameraRotation, RenderFrame& frame) {
    const auto& particles = system.particles();
    if (particles.empty()) return;
    const Material* material = system.material.get();
    const Color tint = material ? material->color() : Color{1, 1, 1, 1};
    std::shared_ptr<Texture> texture = material ? material->mainTexture() : nullptr;
    const bool additive = IsAdditive(material);
    // Particles without a texture ask for the soft dot. The flag is part of the batch comparison,
    // so they never share a batch with an untextured line.
    OpenBatch(frame, view, texture, texture == nullptr,
              additive ? SpriteBatch::Blend::Additive : SpriteBatch::Blend::Alpha);

    // Blended particles are drawn from the farthest to the nearest.
    order_.resize(particles.size());
    // Indices are sorted instead of the particles, which belong to a const system. order_ is a
    // member, so its memory is reused between calls.
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // Adding colours gives the same sum in any order, so additive particles skip the sort.
    if (!additive) {
        std::sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
            // Distance is measured to the camera's position, not along its view direction.
            return glm::distance(particles[a].position, view.position) >
                   glm::distance(particles[b].position, view.position);
        });
    }
    // All squares share the camera's own axes, so they lie parallel to the picture plane and one
    // pair of vectors serves them all.
    const Vector3 right = cameraRotation * math::Right;
    const Vector3 up = cameraRotation * math::Up;
    for (size_t index : order_) {
        const ParticleSystem::Particle& p = particles[index];
        const float half = system.SizeOf(p) * 0.5f;
        // A particle shrunk to nothing adds no vertices, so a batch may close with a count of 0.
        if (half <= 0) continue;
        const Color color = Multiply(system.ColorOf(p), tint);
        const Vector3 r = right * half;
        const Vector3 u = up * half;
        // With a size of 2 the corners lie 1 unit from the centre along each axis, and the texture
        // runs from (0, 0) bottom left to (1, 1) top right.
        const SpriteVertex bl{p.position - r - u, {0, 0}, color};
        const SpriteVertex br{p.position + r - u, {1, 0}, color};
        const SpriteVertex tr{p.position + r + u, {1, 1}, color};
        const SpriteVertex tl{p.position - r + u, {0, 1}, color};
        PushTriangle(frame, bl, br, tr);
        PushTriangle(frame, bl, tr, tl);
    }
    CloseBatch(frame);
}

}  // namespace engine
