// Trigger volumes through the components: enter and exit on both sides, an exit when the other object goes,
// and colliders switched between solid and trigger at run time.
#include "tests/engine/physics/PhysicsSceneSupport.h"

namespace physicsscene {
namespace {

using Calls = std::vector<std::string>;

TEST_F(PhysicsSceneTest, FallingBoxEntersAndLeavesATrigger) {
    GameObject& zone = Box("Zone", {0, 3, 0}, {2, 1, 2}, 0, true);
    GameObject& box = Box("Box", {0, 6, 0}, {0.5f, 0.5f, 0.5f}, 1);
    auto& zoneProbe = zone.AddComponent<Probe>();
    auto& boxProbe = box.AddComponent<Probe>();

    Run(0.75f);  // about 2.8 m down: inside the zone
    EXPECT_EQ(zoneProbe.calls, Calls{"enter:Box"});
    EXPECT_EQ(boxProbe.calls, Calls{"enter:Zone"});

    Run(1.5f);
    EXPECT_EQ(zoneProbe.calls, (Calls{"enter:Box", "exit:Box"}));
    EXPECT_EQ(boxProbe.CallsAbout("Zone"), (Calls{"enter:Zone", "exit:Zone"}));
    EXPECT_NEAR(box.transform().position().y, 0.25f, 0.02f) << "the trigger let it fall to the ground";
}

TEST_F(PhysicsSceneTest, DestroyedOrDisabledObjectLeavesTheTrigger) {
    GameObject& zone = Box("Zone", {0, 0.5f, 0}, {6, 1, 6}, 0, true);
    GameObject& doomed = Box("Doomed", {-1, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, 1);
    GameObject& hidden = Box("Hidden", {1, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, 1);
    auto& probe = zone.AddComponent<Probe>();
    Run(0.2f);
    ASSERT_EQ(probe.calls.size(), 2u);

    engine::Destroy(doomed);
    world.Frame(1 / 60.0f);  // destruction at the end of the frame
    EXPECT_EQ(probe.CallsAbout("Doomed"), (Calls{"enter:Doomed", "exit:Doomed"}));

    hidden.SetActive(false);
    EXPECT_EQ(probe.CallsAbout("Hidden"), (Calls{"enter:Hidden", "exit:Hidden"}));
    Run(0.2f);  // the server's own end of those overlaps reports nothing more
    hidden.SetActive(true);
    Run(0.2f);
    EXPECT_EQ(probe.CallsAbout("Hidden"), (Calls{"enter:Hidden", "exit:Hidden", "enter:Hidden"}));
    EXPECT_EQ(probe.calls.size(), 5u);
}

TEST_F(PhysicsSceneTest, BodyMadeAgainInsideATriggerStaysInside) {
    GameObject& zone = Box("Zone", {0, 0.5f, 0}, {6, 1, 6}, 0, true);
    GameObject& box = Box("Box", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, 1);
    auto& probe = zone.AddComponent<Probe>();
    Run(0.2f);
    box.GetComponent<engine::BoxCollider>()->size = {0.6f, 0.6f, 0.6f};  // a new body
    Run(0.2f);
    box.GetComponent<engine::Rigidbody>()->continuousCollision = true;  // and again
    Run(0.2f);
    EXPECT_EQ(probe.calls, Calls{"enter:Box"});
}

TEST_F(PhysicsSceneTest, SetTriggerAtRunTimeLetsObjectsPass) {
    GameObject& shelf = Box("Shelf", {0, 2, 0}, {2, 0.2f, 2});
    GameObject& box = Box("Box", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, 1);
    auto& probe = box.AddComponent<Probe>();
    Run(1.0f);
    EXPECT_NEAR(box.transform().position().y, 2.35f, 0.02f) << "resting on the shelf";
    EXPECT_EQ(probe.CallsAbout("Shelf"), Calls{"collision:Shelf"});

    shelf.GetComponent<engine::Collider>()->SetTrigger(true);
    box.GetComponent<engine::Rigidbody>()->WakeUp();
    Run(1.5f);
    EXPECT_NEAR(box.transform().position().y, 0.25f, 0.02f) << "fell through to the ground";
    EXPECT_EQ(probe.CallsAbout("Shelf"), (Calls{"collision:Shelf", "enter:Shelf", "exit:Shelf"}));

    // And back: a solid shelf holds the next box.
    shelf.GetComponent<engine::Collider>()->SetTrigger(false);
    GameObject& next = Box("Next", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, 1);
    Run(1.0f);
    EXPECT_NEAR(next.transform().position().y, 2.35f, 0.02f);
}

}  // namespace
}  // namespace physicsscene
