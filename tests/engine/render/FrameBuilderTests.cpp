// Gathering a frame from a scene, headless: camera order and what each camera gets, materials read into
// mesh draws, the main light, the sky, line ribbons and particle quads turned to the camera, covers.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/CameraWipe.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using rendertest::RenderWorldTest;

// Each test writes any assets its scene names, loads the scene from JSON, runs frames where
// something must move, then gathers the world into one RenderFrame and checks the plain data in
// it. The frame is a set of flat lists: a camera view names a range of batches, and a batch names
// a range of sprite vertices, so the tests follow those indexes to reach the geometry. Builder and
// frame belong to the fixture and are reused by every Build in a test.
class FrameBuilderTest : public RenderWorldTest {
protected:
    // Returns a reference to the fixture's frame, not a copy: a reference kept from an earlier
    // call shows the contents of the latest one.
    const RenderFrame& Build() {
        builder.Build(world, frame);
        return frame;
    }
    FrameBuilder builder;
    RenderFrame frame;
};

TEST_F(FrameBuilderTest, CamerasDrawTextureTargetsFirstThenByDepthAndSkipDisabledOnes) {
    // The scene refers to this asset by path, so it is written before the scene is loaded.
    assets.Write("textures/Mirror.json", R"({"renderTexture": {"width": 128, "height": 64}})");
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"name": "Overlay", "components": [{"type": "Camera", "fields": {"depth": 5, "clearFlags": "DepthOnly"}}]},
      {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"depth": -1}}]},
      {"name": "Off", "components": [{"type": "Camera", "enabled": false}]},
      {"name": "Gone", "active": false, "components": [{"type": "Camera"}]},
      {"name": "Mirror", "components": [{"type": "Camera", "fields": {"depth": 9, "rect": [0, 0, 0.5, 1],
        "targetTexture": {"asset": "textures/Mirror.json"}}}]}
    ]})"));
    const RenderFrame& f = Build();
    // Off is disabled and Gone sits on an inactive object, so three of the five cameras remain.
    // Mirror leads despite having the highest depth, 9, because it draws into a texture; Main (-1)
    // and Overlay (5) follow by depth.
    ASSERT_EQ(f.cameras.size(), 3u);
    ASSERT_NE(f.cameras[0].target, nullptr);
    EXPECT_TRUE(f.cameras[0].target->isRenderTarget());
    // The rect [0, 0, 0.5, 1] of a 128x64 texture: 0.5 * 128 = 64 wide, 1 * 64 = 64 high.
    EXPECT_EQ(f.cameras[0].pixelRect, Vector4(0, 0, 64, 64)) << "the viewport is in the texture's pixels";
    EXPECT_EQ(f.cameras[1].target, nullptr);
    EXPECT_EQ(f.cameras[1].pixelRect, Vector4(0, 0, 720, 1280));
    EXPECT_EQ(f.cameras[2].clear, CameraClearFlags::DepthOnly);
}

TEST_F(FrameBuilderTest, MeshDrawsCarryTheirMaterialAndPlacement) {
    // Glossiness 2 is out of range on purpose, to show the limit being applied when the material
    // is read into the draw.
    assets.Write(
        "materials/Mirror.json",
        R"({"colors": {"_Color": [0.7, 0.8, 0.9, 1]}, "floats": {"_Metallic": 0.9, "_Glossiness": 2}})");
    assets.Write("materials/Flat.json", R"({"shader": "Unlit", "colors": {"_Color": [1, 0, 0, 0.5]}})");
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"name": "A", "position": [1, 2, 3], "scale": [2, 1, 1], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "Cube", "material": {"asset": "materials/Mirror.json"}, "castShadows": false}}]},
      {"name": "B", "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "Sphere", "material": {"asset": "materials/Flat.json"}}}]},
      {"name": "C", "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane"}}]},
      {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer"}]}
    ]})"));
    const RenderFrame& f = Build();
    // The draws come in scene order, which the indexes below rely on; the inactive object adds
    // none.
    ASSERT_EQ(f.meshes.size(), 3u);
    const MeshDraw& a = f.meshes[0];
    EXPECT_EQ(a.mesh, MeshShape::Cube);
    // Matrices are stored by column: the fourth column holds the position, and without a rotation
    // [0][0] is the plain X scale.
    EXPECT_TRUE(math::Near(Vector3(a.model[3]), {1, 2, 3}));
    EXPECT_FLOAT_EQ(a.model[0][0], 2);
    EXPECT_EQ(a.color, (Color{0.7f, 0.8f, 0.9f, 1}));
    EXPECT_FLOAT_EQ(a.metallic, 0.9f);
    EXPECT_FLOAT_EQ(a.glossiness, 1) << "glossiness is kept in 0..1";
    EXPECT_FALSE(a.castShadows);
    EXPECT_TRUE(a.lit);
    EXPECT_FALSE(f.meshes[1].lit);
    EXPECT_EQ(f.meshes[1].color.a, 0.5f);
    EXPECT_EQ(f.meshes[2].color, (Color{1, 1, 1, 1})) << "no material draws plain white";
}

TEST_F(FrameBuilderTest, TheBrightestLightLightsTheSceneAndTheSkyComesFromRenderSettings) {
    assets.Write(
        "materials/Sky.json",
        R"({"shader": "Sky", "colors": {"_Color1": [0.1, 0.2, 0.9, 1], "_Color2": [0.9, 0.8, 0.1, 1]}})");
    // Fill comes first in the scene but is weaker, 0.3 against 1.2, so taking the first light
    // found would fail here.
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"name": "Fill", "rotation": [90, 0, 0], "components": [{"type": "Light", "fields": {"intensity": 0.3}}]},
      {"name": "Sun", "rotation": [45, 0, 0], "components": [{"type": "Light",
        "fields": {"intensity": 1.2, "color": [1, 0.5, 0.5, 1], "shadows": true, "shadowStrength": 0.6}}]},
      {"name": "Settings", "components": [{"type": "RenderSettings", "fields": {
        "skybox": {"asset": "materials/Sky.json"}, "ambientColor": [0.2, 0.2, 0.2, 1]}}]}
    ]})"));
    const RenderFrame& f = Build();
    EXPECT_FLOAT_EQ(f.light.intensity, 1.2f);
    EXPECT_TRUE(f.light.shadows);
    EXPECT_FLOAT_EQ(f.light.shadowStrength, 0.6f);
    // Pitched 45° down from forward: it travels forward and down.
    EXPECT_TRUE(math::Near(f.light.direction, glm::normalize(Vector3(0, -1, 1))));
    EXPECT_TRUE(f.hasSky);
    EXPECT_EQ(f.skyTop, (Color{0.1f, 0.2f, 0.9f, 1}));
    EXPECT_EQ(f.skyBottom, (Color{0.9f, 0.8f, 0.1f, 1}));
    EXPECT_EQ(f.ambient, (Color{0.2f, 0.2f, 0.2f, 1}));

    world.Find("Sun")->SetActive(false);
    world.Find("Fill")->SetActive(false);
    // This refills the frame that f also refers to, so the checks on the sun and the sky have to
    // come before it.
    const RenderFrame& unlit = Build();
    EXPECT_FALSE(unlit.light.shadows) << "a scene without lights gets a soft default light without shadows";
    EXPECT_GT(unlit.light.intensity, 0);
}

// A camera above looking straight down at a line along +X: the ribbon lies flat, as wide as asked.
TEST_F(FrameBuilderTest, ALineIsARibbonFacingTheCameraWithWidthAndColourAlongIt) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"name": "Cam", "position": [0, 10, 0], "rotation": [90, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Aim", "components": [{"type": "LineRenderer", "fields": {
        "startWidth": 0.2, "endWidth": 0.4, "startColor": [1, 0, 0, 1], "endColor": [0, 0, 1, 1],
        "points": [[-1, 0, 0], [1, 0, 0], [1, 0, 2]]}}]}
    ]})"));
    const RenderFrame& f = Build();
    ASSERT_EQ(f.cameras.size(), 1u);
    ASSERT_EQ(f.cameras[0].batchCount, 1u);
    const SpriteBatch& batch = f.batches[f.cameras[0].firstBatch];
    // Two segments of two triangles, and a two-triangle wedge at the bend.
    ASSERT_EQ(batch.vertexCount, 18u);
    float minZ = 1e9f, maxZ = -1e9f;
    for (size_t i = 0; i < 6; ++i) {  // the first segment, from x = -1 to x = 1
        const SpriteVertex& v = f.spriteVertices[batch.firstVertex + i];
        EXPECT_NEAR(v.position.y, 0, 1e-5f) << "flat under a camera looking down";
        // The segment runs along X, so its width shows as the spread in Z. The widest end decides
        // it: the bend is 2 of 4 units along, giving 0.2 + 0.5 * 0.2 = 0.3.
        minZ = std::min(minZ, v.position.z);
        maxZ = std::max(maxZ, v.position.z);
    }
    // The first segment is half the length: it widens from 0.2 to 0.3.
    EXPECT_NEAR(maxZ - minZ, 0.3f, 1e-4f);
    const SpriteVertex& first = f.spriteVertices[batch.firstVertex];
    EXPECT_NEAR(first.position.x, -1, 1e-5f);
    // Half the start width of 0.2; the sign is left open because either edge may come first.
    EXPECT_NEAR(std::abs(first.position.z), 0.1f, 1e-5f);
    EXPECT_EQ(first.color, (Color{1, 0, 0, 1}));
    // Index 16 of 18 is a corner at the line's far end. This relies on the vertex order: the
    // second segment must come after the wedge at the bend.
    const SpriteVertex& last = f.spriteVertices[batch.firstVertex + batch.vertexCount - 2];
    EXPECT_NEAR(last.position.z, 2, 1e-5f);
    EXPECT_NEAR(last.color.b, 1, 1e-5f);
    EXPECT_NEAR(last.color.r, 0, 1e-5f);
}

TEST_F(FrameBuilderTest, ParticlesAreQuadsFacingEachCamera) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"name": "Front", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Side", "position": [10, 0, 0], "rotation": [0, -90, 0], "components": [{"type": "Camera",
        "fields": {"depth": 1}}]},
      {"name": "Sparks", "components": [{"type": "ParticleSystem", "fields": {
        "burstCount": 5, "rateOverTime": 0, "startSpeed": 1, "startSize": 0.5, "startLifetime": 2}}]}
    ]})"));
    auto* sparks = world.Find("Sparks")->GetComponent<ParticleSystem>();
    // With no rate over time, the burst alone gives exactly five particles, and a lifetime of 2 s
    // keeps them alive through the 0.1 s frame.
    sparks->Play();
    Frames(1, 0.1f);
    ASSERT_EQ(sparks->particles().size(), 5u);
    const RenderFrame& f = Build();
    ASSERT_EQ(f.cameras.size(), 2u);
    // The quads are built once per camera, since the two look along different axes and one set
    // could not face both.
    for (const CameraView& view : f.cameras) {
        ASSERT_EQ(view.batchCount, 1u);
        const SpriteBatch& batch = f.batches[view.firstBatch];
        EXPECT_TRUE(batch.softDot) << "no material: a round soft spot";
        ASSERT_EQ(batch.vertexCount, 5u * 6u);
        // The particles start at the origin, so a camera's normalized position is the direction
        // from them to it. They drift only about 0.1 at a distance of 10, which the 0.98 limit
        // below allows for.
        const Vector3 toCamera = glm::normalize(view.position);
        for (size_t q = 0; q < 5; ++q) {
            const SpriteVertex* quad = &f.spriteVertices[batch.firstVertex + q * 6];
            // The first three corners form one triangle, whose cross product gives the quad's
            // normal; its sign depends on the winding, hence the absolute value below.
            const Vector3 normal = glm::normalize(
                glm::cross(quad[1].position - quad[0].position, quad[2].position - quad[0].position));
            EXPECT_GT(std::abs(glm::dot(normal, toCamera)), 0.98f) << "quad " << q << " faces the camera";
            // Corners 0 and 1 share a side, not the diagonal. One burst made all five with the
            // same start size, so the first particle's size serves for every quad.
            EXPECT_NEAR(glm::distance(quad[0].position, quad[1].position),
                        sparks->SizeOf(sparks->particles()[0]), 0.02f);
        }
    }
}

TEST_F(FrameBuilderTest, WipesGiveCoversFadingOrSliding) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"name": "Fade", "components": [{"type": "CameraWipe", "fields": {"inDuration": 1, "inColor": [0, 0, 0, 1]}}]},
      {"name": "Slide", "components": [{"type": "CameraWipe", "fields": {"inDuration": 1, "style": "Slide",
        "inColor": [1, 1, 1, 1]}}]}
    ]})"));
    // The first frame shows the full cover, so five frames open only 4 * 0.1 s of the 1 s
    // duration.
    Frames(5, 0.1f);  // four tenths open
    const RenderFrame& f = Build();
    ASSERT_EQ(f.covers.size(), 2u);
    EXPECT_NEAR(f.covers[0].color.a, 0.6f, 1e-4f);
    // A fade keeps the whole screen covered and lowers only the alpha; a slide keeps its colour
    // opaque and moves the rect, whose bottom at 0.4 and height of 0.6 still reach the top edge at
    // 1.
    EXPECT_EQ(f.covers[0].rect, Vector4(0, 0, 1, 1));
    EXPECT_EQ(f.covers[1].color, (Color{1, 1, 1, 1}));
    EXPECT_NEAR(f.covers[1].rect.y, 0.4f, 1e-4f) << "the cover slides up off the top";
    EXPECT_NEAR(f.covers[1].rect.w, 0.6f, 1e-4f);
    // Eleven frames in all put the wipes a full second past their first frame, and an open wipe
    // adds no cover.
    Frames(6, 0.1f);
    EXPECT_TRUE(Build().covers.empty());
}

}  // namespace
}  // namespace engine
