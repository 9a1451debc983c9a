// Ray casts: hit data, nearest hit, layer masks, triggers, rays starting inside shapes and mesh faces.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsTestScene.h"

namespace engine::test {
namespace {

using PhysicsRaycasts = PhysicsScene;

// The box spans y 0 to 2 and z 4 to 6, so each cast meets a face at a round coordinate.
TEST_F(PhysicsRaycasts, HitCarriesPointNormalDistanceAndOwner) {
    BodyDesc desc = BoxDesc({0, 1, 5}, Vector3(1.0f));
    desc.userValue = 1234;
    const BodyId box = world.CreateBody(desc);

    RaycastHit hit;
    // The direction need not be unit length.
    ASSERT_TRUE(world.Raycast({0, 1, 0}, {0, 0, 10}, 100.0f, hit));
    EXPECT_EQ(hit.body, box);
    EXPECT_EQ(hit.userValue, 1234u);
    EXPECT_TRUE(math::Near(hit.point, {0, 1, 4}, 1e-3f));
    EXPECT_TRUE(math::Near(hit.normal, {0, 0, -1}, 1e-3f));
    // Distance is in world units, not in multiples of the direction: the direction is 10 long, yet
    // the face at z = 5 - 1 = 4 reads 4, not 0.4.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);

    // Down onto the ground: the nearest of two hits along the ray is the box top.
    ASSERT_TRUE(world.Raycast({0, 5, 5}, {0, -1, 0}, 100.0f, hit));
    EXPECT_EQ(hit.body, box);
    // From y = 5 to the box top at y = 2; the ground below it would read 5.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_TRUE(math::Near(hit.normal, {0, 1, 0}, 1e-3f));

    // Too short to reach.
    EXPECT_FALSE(world.Raycast({0, 1, 0}, {0, 0, 1}, 3.9f, hit));
}

TEST_F(PhysicsRaycasts, MirrorNormalReflectsAnAimLine) {
    // A thin mirror turned 45 degrees about Y, the way the aim line bounces.
    BodyDesc desc = BoxDesc({0, 1, 5}, {1, 1, 0.05f});
    desc.rotation = math::FromEuler({0, 45, 0});
    EXPECT_TRUE(world.CreateBody(desc).IsValid());
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 1, 0}, math::Forward, 100.0f, hit));
    // The normal's x and z are both about 0.707 in size. With d = (0, 0, 1) and dot(d, n) =
    // -0.707, d - 2 * dot(d, n) * n loses its whole z part and becomes a unit step along x.
    const Vector3 reflected = glm::reflect(math::Forward, hit.normal);
    // The side the line leaves to depends on the sense of the rotation, so only the size of x is
    // checked.
    EXPECT_NEAR(std::abs(reflected.x), 1.0f, 1e-3f);
    EXPECT_NEAR(reflected.z, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
    // Reflecting about n or -n gives the same line, so the checks above can't tell the two apart;
    // the sign needs its own.
    EXPECT_LT(glm::dot(hit.normal, math::Forward), 0.0f) << "normal faces the ray";
}

TEST_F(PhysicsRaycasts, LayerMaskAndIgnoreRaycastLayer) {
    struct Case {
        const char* name;
        int nearLayer;
        uint32_t mask;
        bool hitsNear;
    };
    const Case cases[] = {
        {"default mask hits layer 0", 0, DefaultRaycastMask, true},
        {"default mask skips IgnoreRaycast", IgnoreRaycastLayer, DefaultRaycastMask, false},
        {"explicit mask hits IgnoreRaycast", IgnoreRaycastLayer, LayerBit(IgnoreRaycastLayer), true},
        {"mask without the layer skips it", 4, AllLayersMask & ~LayerBit(4), false},
        {"mask with only that layer", 4, LayerBit(4), true},
    };
    for (const Case& c : cases) {
        // A world per case holds just the two boxes, so neither the fixture's ground nor a box of
        // an earlier case can be hit.
        PhysicsWorld w;
        BodyDesc nearDesc = BoxDesc({0, 0, 3}, Vector3(0.5f));
        nearDesc.layer = c.nearLayer;
        const BodyId nearBox = w.CreateBody(nearDesc);
        const BodyId farBox = w.CreateBody(BoxDesc({0, 0, 8}, Vector3(0.5f)));
        RaycastHit hit;
        const bool any = w.Raycast({0, 0, 0}, math::Forward, 100.0f, hit, c.mask);
        if (c.hitsNear) {
            ASSERT_TRUE(any) << c.name;
            EXPECT_EQ(hit.body, nearBox) << c.name;
        } else if (any) {
            // Once the near box is skipped, a hit on anything but the far one fails.
            EXPECT_EQ(hit.body, farBox) << c.name;
        }
    }
}

// The zone's front is at z = 2.5 and the wall's at z = 7.5 on the same ray, so the body that is
// hit tells whether the trigger counted.
TEST_F(PhysicsRaycasts, TriggersOnlyWhenAsked) {
    BodyDesc zoneDesc = BoxDesc({0, 1, 3}, Vector3(0.5f));
    zoneDesc.isTrigger = true;
    const BodyId zone = world.CreateBody(zoneDesc);
    const BodyId wall = world.CreateBody(BoxDesc({0, 1, 8}, Vector3(0.5f)));
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 1, 0}, math::Forward, 100.0f, hit));
    EXPECT_EQ(hit.body, wall);
    // The trigger flag comes after the mask, so the default mask is spelled out to reach it.
    ASSERT_TRUE(world.Raycast({0, 1, 0}, math::Forward, 100.0f, hit, DefaultRaycastMask, true));
    EXPECT_EQ(hit.body, zone);
}

TEST_F(PhysicsRaycasts, RayStartingInsideAShapeIgnoresIt) {
    const ShapeDesc shapes[] = {ShapeDesc::Box(Vector3(1.0f)), ShapeDesc::Sphere(1.0f),
                                ShapeDesc::Capsule(0.5f, 3.0f)};
    for (const ShapeDesc& shape : shapes) {
        PhysicsWorld w;
        BodyDesc outer;
        outer.shape = shape;
        outer.position = {0, 0, 0};
        EXPECT_TRUE(w.CreateBody(outer).IsValid());
        const BodyId behind = w.CreateBody(BoxDesc({0, 0, 6}, Vector3(0.5f)));
        RaycastHit hit;
        // From the centre, and from just inside the far side.
        for (const Vector3 origin : {Vector3(0, 0, 0), Vector3(0, 0.2f, 0.4f)}) {
            // The second origin is sqrt(0.04 + 0.16) = 0.45 from the centre, still within the
            // capsule's radius of 0.5, the smallest of the three shapes.
            ASSERT_TRUE(w.Raycast(origin, math::Forward, 100.0f, hit)) << int(shape.type);
            EXPECT_EQ(hit.body, behind) << int(shape.type);
            EXPECT_NEAR(hit.point.z, 5.5f, 1e-3f) << int(shape.type);
        }
        // From outside the shape is hit as usual.
        ASSERT_TRUE(w.Raycast({0, 0, -5}, math::Forward, 100.0f, hit));
        // The world has two bodies, so a hit that is not the box behind is the outer shape.
        EXPECT_NE(hit.body, behind) << int(shape.type);
    }
}

TEST_F(PhysicsRaycasts, TriangleMeshIsHitFromItsFrontOnly) {
    // A 4 x 4 floor at y = 2 facing up (counter-clockwise seen from above).
    std::vector<Vector3> vertices = {{-2, 2, -2}, {2, 2, -2}, {2, 2, 2}, {-2, 2, 2}};
    BodyDesc desc;
    // For 0, 2, 1 the edges from vertex 0 are (4, 0, 4) and (4, 0, 0), and their cross product (0,
    // 16, 0) points up. Swapping two indices of a triangle would turn its front down.
    desc.shape = ShapeDesc::Mesh(vertices, {0, 2, 1, 0, 3, 2});
    const BodyId floor = world.CreateBody(desc);
    ASSERT_TRUE(floor.IsValid());
    RaycastHit hit;
    // With x = z the ray falls on the diagonal shared by both triangles, so the seam must not let
    // it through.
    ASSERT_TRUE(world.Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 100.0f, hit));
    EXPECT_EQ(hit.body, floor);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_TRUE(math::Near(hit.normal, {0, 1, 0}, 1e-3f));
    // From below the ray meets the back face and goes on; nothing else is above.
    EXPECT_FALSE(world.Raycast({0.5f, 1, 0.5f}, {0, 1, 0}, 100.0f, hit));
}

TEST_F(PhysicsRaycasts, SeesBodiesAtOnceAndForgetsDestroyedOnes) {
    const BodyId box = world.CreateBody(BoxDesc({0, 1, 5}, Vector3(0.5f)));
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 1, 0}, math::Forward, 100.0f, hit));
    // Teleported without a step in between.
    EXPECT_TRUE(world.SetPosition(box, {0, 1, 9}));
    ASSERT_TRUE(world.Raycast({0, 1, 0}, math::Forward, 100.0f, hit));
    // The near face is now at 9 - 0.5, and the query finds it there although Simulate has not run.
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    EXPECT_TRUE(world.DestroyBody(box));
    // The ray runs at y = 1, above the ground, so nothing is left for it to meet.
    EXPECT_FALSE(world.Raycast({0, 1, 0}, math::Forward, 100.0f, hit));
}

TEST_F(PhysicsRaycasts, ZeroDirectionIsAnError) {
    LogCapture log;
    RaycastHit hit;
    EXPECT_FALSE(world.Raycast({0, 5, 0}, Vector3(0.0f), 10.0f, hit));
    EXPECT_TRUE(log.Contains("Raycast", LogLevel::Error));
}

}  // namespace
}  // namespace engine::test
