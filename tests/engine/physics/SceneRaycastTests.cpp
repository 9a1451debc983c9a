// Physics::Raycast against scene colliders: what it hits, which layers and triggers it sees.
#include <functional>

#include "tests/engine/physics/PhysicsSceneSupport.h"

namespace physicsscene {
namespace {

// Box takes full sizes, so a 1 m cube centred at z = 5 has its near face at 4.5. That gives the
// hit point and the distance from an origin at z = 0, and the normal points back along the ray.
TEST_F(PhysicsSceneTest, RaycastHitsColliderWithPointNormalAndDistance) {
    GameObject& box = Box("Target", {0, 1, 5}, {1, 1, 1});
    engine::RaycastHitInfo hit;
    ASSERT_TRUE(engine::Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, box.GetComponent<engine::Collider>());
    EXPECT_EQ(hit.transform(), &box.transform());
    EXPECT_TRUE(engine::math::Near(hit.point, {0, 1, 4.5f}, 1e-3f));
    EXPECT_TRUE(engine::math::Near(hit.normal, {0, 0, -1}, 1e-3f));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // The reach of 4.0 stops half a metre short of the face at 4.5.
    EXPECT_FALSE(engine::Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 4.0f)) << "beyond maxDistance";

    // Moved by code this frame: the ray sees the new place at once.
    box.transform().SetPosition({0, 1, 8});
    // No world.Frame runs between the move and this ray, so the query itself has to pick up the
    // changed Transform. The near face is now at 8 - 0.5 = 7.5.
    ASSERT_TRUE(engine::Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

// A collider moves with whatever moves it: its own Transform, its parent's, or a change of parent.
TEST_F(PhysicsSceneTest, RaycastSeesCollidersMovedThroughTheirParents) {
    GameObject& holder = world.CreateObject("Holder");
    GameObject& box = Box("Target", {0, 1, 5}, {1, 1, 1});
    box.transform().SetParent(&holder.transform());
    engine::RaycastHitInfo hit;
    // The moves build on each other: distance is what the ray measures after this move and all
    // those before it, so reordering the table changes the expected values.
    struct Move {
        const char* what;
        std::function<void()> apply;
        float distance;
    };
    const Move moves[] = {
        {"parent moved",
         [&] {
             holder.transform().SetPosition({0, 0, 2});
         },
         6.5f},
        {"parent squashed",
         [&] {
             // Scaling the parent shifts the box and thins it. Its centre goes to 2 + 5 * 0.5 =
             // 4.5 and its half depth to 0.25, so the near face is at 4.25.
             holder.transform().SetLocalScale({1, 1, 0.5f});
         },
         4.25f},
        {"parent's parent moved",
         [&] {
             // Outer starts at the origin, so taking Holder in changes nothing by itself. Only the
             // shift of 3 counts: 4.25 + 3 = 7.25.
             GameObject& outer = world.CreateObject("Outer");
             holder.transform().SetParent(&outer.transform());
             outer.transform().SetLocalPosition({0, 0, 3});
         },
         7.25f},
        {"taken out, local place kept", [&] { box.transform().SetParent(nullptr, false); }, 4.5f},
    };
    for (const Move& move : moves) {
        move.apply();
        world.Frame(1 / 60.0f);
        ASSERT_TRUE(engine::Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit)) << move.what;
        EXPECT_EQ(hit.collider, box.GetComponent<engine::Collider>()) << move.what;
        EXPECT_NEAR(hit.distance, move.distance, 1e-3f) << move.what;
    }
}

TEST_F(PhysicsSceneTest, RaycastSkipsIgnoreRaycastLayerAndTriggersWhenAsked) {
    GameObject& front = Box("Front", {0, 1, 3}, {1, 1, 1});
    GameObject& zone = Box("Zone", {0, 1, 6}, {1, 1, 1}, 0, true);
    Box("Back", {0, 1, 9}, {1, 1, 1});
    engine::RaycastHitInfo hit;

    // The three boxes stand in line on the ray, so each query names the nearest one its filters
    // let through. With Front on this layer, the default mask goes on to Zone.
    front.SetLayer(engine::Physics::IgnoreRaycastLayer);
    ASSERT_TRUE(engine::Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, zone.GetComponent<engine::Collider>()) << "triggers are hit by default";
    ASSERT_TRUE(engine::Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 100.0f, engine::AllLayersMask));
    EXPECT_EQ(hit.collider->gameObject().name(), "Front") << "an explicit mask may include the layer";

    engine::Physics::queriesHitTriggers = false;
    ASSERT_TRUE(engine::Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Back");
    // Front is hit because this mask leaves out layer 0 but keeps the bit of the ignore-raycast
    // layer.
    ASSERT_TRUE(engine::Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 100.0f, ~engine::LayerBit(0)));
    EXPECT_EQ(hit.collider->gameObject().name(), "Front") << "only the ignore-raycast object is left";
}

// Each mesh stands alone at y = 5 and is struck from one side. The cube's top is at 5.5, so a ray
// from y = 10 travels 4.5. The plane is struck at x = z = 3, a spot that only a mesh wider than 6
// m covers.
TEST_F(PhysicsSceneTest, MeshColliderPrimitivesFaceOutwards) {
    struct Case {
        const char* mesh;
        Vector3 origin;
        Vector3 direction;
        float distance;  // below 0: the ray meets only the back and goes through
    };
    const Case cases[] = {
        {"Cube", {0, 10, 0}, {0, -1, 0}, 4.5f},   // top face of a unit cube at y = 5
        {"Cube", {0, 5, -3}, {0, 0, 1}, 2.5f},    // its front face
        {"Plane", {3, 10, 3}, {0, -1, 0}, 5.0f},  // 10 x 10, facing up
        {"Plane", {3, 1, 3}, {0, 1, 0}, -1},     {"Quad", {0, 5, -3}, {0, 0, 1}, 3.0f},  // facing -Z
        {"Quad", {0, 5, 3}, {0, 0, -1}, -1},
    };
    for (const Case& c : cases) {
        GameObject& object = Begin(c.mesh, {0, 5, 0});
        object.AddComponent<engine::MeshCollider>().mesh = c.mesh;
        Finish(object, 0);
        engine::RaycastHitInfo hit;
        const bool struck = engine::Physics::Raycast(c.origin, c.direction, hit, 20.0f);
        if (c.distance < 0) {
            EXPECT_FALSE(struck) << c.mesh;
        } else {
            ASSERT_TRUE(struck) << c.mesh;
            EXPECT_EQ(hit.collider->gameObject().name(), c.mesh);
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.mesh;
        }
        // Destroy takes effect at the end of a frame. Without the frame below, the old mesh would
        // still stand where the next case puts its own.
        engine::Destroy(object);
        world.Frame(1 / 60.0f);
    }
}

}  // namespace
}  // namespace physicsscene
