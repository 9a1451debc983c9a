// Physics components read from a scene file: every registered field, and a straight line of dominoes that
// a ball knocks over completely through the component path.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/physics/PhysicsSceneSupport.h"

namespace physicsscene {
namespace {

using nlohmann::json;

// Gives the tests a way to build a scene as JSON and have it read from a real file, so that the
// parsing, the registered fields and the making of bodies are tried together.
class PhysicsSceneFileTest : public PhysicsSceneTest {
protected:
    // Returns what the scene manager reports, false for a refused scene. The folder object stays
    // alive until the return, so the file is in place for the whole read.
    bool Load(const json& scene) {
        const engine::TemporaryFolder folder("chainshot-physicsscene");
        const std::filesystem::path file = folder / "scene.json";
        // The stream is a temporary that ends with this statement, which flushes and closes the
        // file before it is loaded on the next line.
        std::ofstream(file) << scene.dump();
        return world.scenes().LoadFileNow(file, "physics");
    }
    // One entry of the "objects" list. The library turns a braced list into a JSON object when
    // each element is a pair that starts with a string, and into an array otherwise; that is why
    // lists of components are passed through json::array.
    static json Object(const std::string& name, const Vector3& position, json components) {
        return {
            {"name", name}, {"position", {position.x, position.y, position.z}}, {"components", components}};
    }
};

TEST_F(PhysicsSceneFileTest, ReadsColliderAndRigidbodyFields) {
    engine::LogCapture log;
    const json scene = {
        {"objects", json::array({
                        Object("Crate", {0, 1, 0},
                               json::array({
                                   {{"type", "BoxCollider"},
                                    {"fields",
                                     {{"center", {0, 0.5, 0}},
                                      {"size", {1, 2, 3}},
                                      {"isTrigger", true},
                                      {"friction", 0.2},
                                      {"bounciness", 0.4}}}},
                                   {{"type", "Rigidbody"},
                                    {"fields",
                                     {{"mass", 2.5},
                                      {"drag", 0.5},
                                      {"angularDrag", 0.1},
                                      {"useGravity", false},
                                      {"isKinematic", true},
                                      {"freezePosition", {true, false, true}},
                                      {"freezeRotation", {{"y", true}}},
                                      {"continuousCollision", true}}}},
                               })),
                        Object("Shapes", {5, 1, 0},
                               json::array({
                                   {{"type", "SphereCollider"}, {"fields", {{"radius", 0.75}}}},
                                   {{"type", "CapsuleCollider"},
                                    {"fields", {{"radius", 0.3}, {"height", 1.5}, {"isTrigger", true}}}},
                                   {{"type", "MeshCollider"},
                                    {"fields",
                                     {{"mesh", "Custom"},
                                      {"vertices", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}},
                                      {"indices", {0, 2, 1}}}}},
                               })),
                    })}};
    // On failure the last captured log line is printed as the reason; the check for an empty log
    // keeps back() from being called on no lines.
    ASSERT_TRUE(Load(scene)) << (log.lines().empty() ? "" : log.lines().back().text);

    GameObject* crate = world.Find("Crate");
    ASSERT_NE(crate, nullptr);
    const auto& box = *crate->GetComponent<engine::BoxCollider>();
    EXPECT_EQ(box.center, Vector3(0, 0.5f, 0));
    EXPECT_EQ(box.size, Vector3(1, 2, 3));
    EXPECT_TRUE(box.isTrigger());
    EXPECT_FLOAT_EQ(box.friction, 0.2f);
    EXPECT_FLOAT_EQ(box.bounciness, 0.4f);
    const auto& rigidbody = *crate->GetComponent<engine::Rigidbody>();
    EXPECT_FLOAT_EQ(rigidbody.mass(), 2.5f);
    EXPECT_FLOAT_EQ(rigidbody.drag, 0.5f);
    EXPECT_FLOAT_EQ(rigidbody.angularDrag, 0.1f);
    EXPECT_FALSE(rigidbody.useGravity);
    EXPECT_TRUE(rigidbody.isKinematic());
    EXPECT_EQ(rigidbody.freezePosition, (engine::AxisLock{true, false, true}));
    // The two locks are written in different forms: an array gives x, y and z in order, while an
    // object names the axes to lock and leaves the others free. So {"y": true} reads as {false,
    // true, false}.
    EXPECT_EQ(rigidbody.freezeRotation, (engine::AxisLock{false, true, false}));
    EXPECT_TRUE(rigidbody.continuousCollision);
    // The body matches: kinematic trigger on the object's place, its mass kept for later.
    const engine::PhysicsWorld& physics = module.physics();
    EXPECT_TRUE(physics.IsKinematic(box.body()));
    EXPECT_TRUE(physics.IsTrigger(box.body()));
    EXPECT_FLOAT_EQ(physics.GetMass(box.body()), 2.5f);
    // The body sits at the object's position; the collider's center of (0, 0.5, 0) does not shift
    // it to y = 1.5.
    EXPECT_TRUE(engine::math::Near(physics.GetPosition(box.body()), {0, 1, 0}, 1e-5f));

    GameObject* shapes = world.Find("Shapes");
    ASSERT_NE(shapes, nullptr);
    EXPECT_FLOAT_EQ(shapes->GetComponent<engine::SphereCollider>()->radius, 0.75f);
    EXPECT_FLOAT_EQ(shapes->GetComponent<engine::CapsuleCollider>()->height, 1.5f);
    const auto& mesh = *shapes->GetComponent<engine::MeshCollider>();
    EXPECT_EQ(mesh.indices, (std::vector<int>{0, 2, 1}));
    // A valid body shows that the vertices and indices from the file were enough to build the mesh
    // shape.
    EXPECT_TRUE(module.physics().IsValid(mesh.body()));
    EXPECT_EQ(log.ErrorCount(), 0);
    // The registry knows them under their base type too.
    EXPECT_EQ(shapes->GetComponent("Collider"), shapes->GetComponent<engine::SphereCollider>());
}

TEST_F(PhysicsSceneFileTest, RefusesMalformedAxisLocks) {
    // In turn: two entries where three axes are needed, an axis that does not exist, a number in
    // place of a boolean, and a plain string.
    for (const json& lock : {json{true, false}, json{{"w", true}}, json{{"x", 1}}, json("x")}) {
        // A new capture for each case, so a message from an earlier one can't satisfy the check
        // below.
        engine::LogCapture log;
        const json scene = {
            {"objects",
             json::array({Object("Crate", {0, 1, 0},
                                 json::array({
                                     {{"type", "Rigidbody"}, {"fields", {{"freezeRotation", lock}}}},
                                 }))})}};
        EXPECT_FALSE(Load(scene)) << lock.dump();
        EXPECT_TRUE(log.Contains("freezeRotation")) << lock.dump();
    }
}

// A level or a test turns the rest of still bodies off (or sets its time) in the scene file; the next scene
// without physics settings has the module's own.
TEST_F(PhysicsSceneFileTest, SceneSetsTheRestTime) {
    // Taken from the struct rather than written as a number, so the test still holds when the
    // default is changed.
    const float defaults = engine::PhysicsSettings{}.stillSeconds;
    engine::LogCapture log;
    // Zero is a valid value, while a negative one is refused in the next test.
    ASSERT_TRUE(Load({{"objects", json::array()}, {"physics", {{"stillSeconds", 0}}}}));
    EXPECT_EQ(module.physics().Settings().stillSeconds, 0.0f);
    ASSERT_TRUE(Load({{"objects", json::array()}, {"physics", {{"stillSeconds", 2.5}}}}));
    EXPECT_EQ(module.physics().Settings().stillSeconds, 2.5f);
    ASSERT_TRUE(Load({{"objects", json::array()}}));
    EXPECT_EQ(module.physics().Settings().stillSeconds, defaults);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(PhysicsSceneFileTest, RefusesBadPhysicsSettingsAndKeepsTheScene) {
    // This scene and its 0.5 are what every refused load below must leave standing.
    ASSERT_TRUE(Load({{"objects", json::array({Object("Kept", {0, 1, 0}, json::array())})},
                      {"physics", {{"stillSeconds", 0.5}}}}));
    // In turn: a number and an array where an object is needed, a negative time, a time given as a
    // string, and an unknown key. json(3) needs its parentheses, as braces would make it an array.
    const json bad[] = {json(3), json::array(), json{{"stillSeconds", -1}}, json{{"stillSeconds", "1"}},
                        json{{"restSeconds", 1}}};
    for (const json& settings : bad) {
        engine::LogCapture log;
        EXPECT_FALSE(Load({{"objects", json::array()}, {"physics", settings}})) << settings.dump();
        EXPECT_TRUE(log.Contains("\"physics\"")) << settings.dump();
        // A refused load must change neither the objects nor the settings, even though the refused
        // scene's own object list is valid and empty.
        EXPECT_NE(world.Find("Kept"), nullptr) << settings.dump();
        EXPECT_EQ(module.physics().Settings().stillSeconds, 0.5f) << settings.dump();
    }
}

TEST_F(PhysicsSceneFileTest, BallKnocksOverALineOfThirtyDominoes) {
    // The dominoes stand at x = 0 to 29 * 0.3 = 8.7. Each is 0.1 thick and 0.5 tall, so the gap of
    // 0.2 between two faces is well within reach of a falling one. Spacing them wider than their
    // height would break the chain.
    constexpr int Count = 30;
    constexpr float Spacing = 0.3f;
    json objects = json::array();
    for (int i = 0; i < Count; ++i) {
        objects.push_back(Object("Domino" + std::to_string(i), {i * Spacing, 0.25f, 0},
                                 json::array({
                                     {{"type", "BoxCollider"}, {"fields", {{"size", {0.1, 0.5, 0.25}}}}},
                                     {{"type", "Rigidbody"}, {"fields", {{"mass", 1}}}},
                                 })));
    }
    objects.push_back(
        Object("Ball", {-2, 0.25f, 0},
               json::array({
                   {{"type", "SphereCollider"}, {"fields", {{"radius", 0.25}}}},
                   {{"type", "Rigidbody"}, {"fields", {{"mass", 1}, {"continuousCollision", true}}}},
               })));
    // The centre at y = -0.5 with a height of 1 puts the top at y = 0, where the dominoes and the
    // ball touch it. Along x it runs from -16 to 24, past both ends of the line.
    objects.push_back(Object("Ground", {4, -0.5f, 0},
                             json::array({
                                 {{"type", "BoxCollider"}, {"fields", {{"size", {40, 1, 10}}}}},
                             })));
    ASSERT_TRUE(Load({{"objects", objects}}));

    std::vector<GameObject*> dominoes;
    for (int i = 0; i < Count; ++i) dominoes.push_back(world.Find("Domino" + std::to_string(i)));
    // Checked before the pointers are used below, as Find gives null for a name it doesn't know.
    ASSERT_EQ(std::count(dominoes.begin(), dominoes.end(), nullptr), 0);
    // This has to follow the load, because a Rigidbody without a body ignores SetVelocity.
    world.Find("Ball")->GetComponent<engine::Rigidbody>()->SetVelocity({8, 0, 0});

    int fallen = 0;
    // Allows up to ten seconds of game time but stops as soon as all are down. The count is made
    // anew after each second, not added up, so a domino is never counted twice.
    for (int second = 0; second < 10 && fallen < Count; ++second) {
        Run(1.0f);
        fallen = int(std::count_if(dominoes.begin(), dominoes.end(), [](GameObject* d) {
            // The tilt is 0 when upright and 90 when flat, whichever way the domino fell, so the
            // direction is checked separately at the end.
            return TiltDegrees(d->transform().rotation()) > 45.0f;
        }));
    }
    EXPECT_EQ(fallen, Count);
    // The last one fell forward, along the line.
    EXPECT_GT(dominoes.back()->transform().position().x, (Count - 1) * Spacing + 0.1f);
}

}  // namespace
}  // namespace physicsscene
