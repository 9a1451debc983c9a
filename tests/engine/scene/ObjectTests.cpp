// Object identity and lookup: tags, layers, active state through parents, Find and FindWithTag.
#include <gtest/gtest.h>

#include "tests/engine/scene/SceneTestSupport.h"

namespace scenetest {
namespace {

using engine::GameObject;

// Game and kit code change objects through their public calls only: the notices the world gets from
// Component, GameObject and Transform, and the building steps of the scene reader, are not theirs.
template <class World, class Component>
concept NotifiesWorld = requires(World& world, Component& component) {
    // A call that is inaccessible makes the concept false instead of stopping the build. This
    // works only because the types are template parameters; with concrete types the bad call would
    // be a plain error.
    world.ComponentAdded(component);
};
template <class World, class Component>
concept EnablesThroughWorld = requires(World& world, Component& component) {
    world.SetComponentEnabled(component, true);
};
template <class World, class Object>
concept ActivatesThroughWorld = requires(World& world, Object& object) {
    world.ActiveChanged(object);
};
template <class World, class Object>
concept ReordersRoots = requires(World& world, Object& object) {
    // The expression is checked but never run, so the arguments only need types the call would
    // accept.
    world.SetRootIndex(object, 0);
};
template <class World>
concept ReachesRoutines = requires(World& world) {
    world.routines();
};
template <class Object>
concept ReplacesTransform = requires(Object& object) {
    object.ReplaceTransform(nullptr);
};
template <class World>
concept UnloadsScenes = requires(World& world) {
    world.UnloadSceneObjects();
};
// These checks break the build as soon as one of the calls becomes public. A concept is also false
// when the member does not exist, so a renamed member must be renamed in its concept as well.
static_assert(!NotifiesWorld<engine::World, engine::Component>);
static_assert(!EnablesThroughWorld<engine::World, engine::Component>);
static_assert(!ActivatesThroughWorld<engine::World, GameObject>);
static_assert(!ReordersRoots<engine::World, GameObject>);
static_assert(!ReachesRoutines<engine::World>);
static_assert(!ReplacesTransform<GameObject>);
// The counterpart that must be true: if the concepts came out false for every call, the checks
// above would pass without proving anything, and this one would fail.
static_assert(UnloadsScenes<engine::World>, "the checks above see public calls");

class ObjectTest : public WorldTest {};

TEST_F(ObjectTest, TagsAreExactAndCaseSensitive) {
    GameObject& a = Make("A");
    EXPECT_EQ(a.tag(), "Untagged");
    EXPECT_TRUE(a.CompareTag("Untagged"));
    a.SetTag("Player");
    // Near misses of "Player": wrong case, a mere prefix, a trailing space and the empty string,
    // none of which may match.
    for (const char* other : {"player", "PLAYER", "Play", "Player ", ""})
        EXPECT_FALSE(a.CompareTag(other)) << other;
    EXPECT_TRUE(a.CompareTag("Player"));

    EXPECT_EQ(a.layer(), 0);
    a.SetLayer(5);
    EXPECT_EQ(a.layer(), 5);
}

TEST_F(ObjectTest, ActiveInHierarchyFollowsEveryAncestor) {
    GameObject& a = Make("A");
    GameObject& b = Make("B", &a.transform());
    GameObject& c = Make("C", &b.transform());
    EXPECT_TRUE(c.activeInHierarchy());

    // Only the answer for the hierarchy changes below; each descendant keeps its own flag, so it
    // can come back when the ancestor does.
    a.SetActive(false);
    EXPECT_FALSE(b.activeInHierarchy());
    EXPECT_FALSE(c.activeInHierarchy());
    EXPECT_TRUE(b.activeSelf());
    EXPECT_TRUE(c.activeSelf());

    // Changed while a is inactive, so it shows only once a is back: a is then active, b is held by
    // its own flag, and c by b although its own flag is on.
    b.SetActive(false);
    a.SetActive(true);
    EXPECT_TRUE(a.activeInHierarchy());
    EXPECT_FALSE(b.activeInHierarchy());
    EXPECT_FALSE(c.activeInHierarchy());

    b.SetActive(true);
    EXPECT_TRUE(c.activeInHierarchy());

    // Moving under an inactive parent makes the object inactive in the hierarchy, and back.
    GameObject& off = Make("Off");
    off.SetActive(false);
    // Moving the object never touches its own flag; the state in the hierarchy is worked out from
    // the new parent, and a root depends on its own flag alone.
    c.transform().SetParent(&off.transform());
    EXPECT_TRUE(c.activeSelf());
    EXPECT_FALSE(c.activeInHierarchy());
    c.transform().SetParent(nullptr);
    EXPECT_TRUE(c.activeInHierarchy());
}

TEST_F(ObjectTest, FindSeesActiveObjectsOnly) {
    GameObject& root = Make("Root");
    GameObject& panel = Make("Panel", &root.transform());
    GameObject& button = Make("Button", &panel.transform());
    GameObject& other = Make("Other");
    // Shares its name with the Button under Root but belongs to a later root, so it turns up by
    // bare name only when the first one is skipped.
    GameObject& twin = Make("Button", &other.transform());

    EXPECT_EQ(world.Find("Root"), &root);
    EXPECT_EQ(world.Find("Button"), &button);  // first in hierarchy order
    EXPECT_EQ(world.Find("Root/Panel/Button"), &button);
    EXPECT_EQ(world.Find("Other/Button"), &twin);
    EXPECT_EQ(GameObject::Find("Root/Panel"), &panel);
    EXPECT_EQ(world.Find("Panel/Button"), nullptr);  // a path starts at a root
    EXPECT_EQ(world.Find("Root/Button"), nullptr);
    EXPECT_EQ(world.Find("Nobody"), nullptr);
    EXPECT_EQ(world.Find("/Root/Panel"), &panel);  // a leading slash names a root too

    panel.SetActive(false);
    // The search passes over the inactive branch and goes on to the next root instead of stopping
    // at the first name that matches.
    EXPECT_EQ(world.Find("Button"), &twin);
    EXPECT_EQ(world.Find("Root/Panel/Button"), nullptr);
    EXPECT_EQ(world.Find("Root/Panel"), nullptr);
    EXPECT_EQ(world.Find("Panel"), nullptr);
    root.SetActive(false);
    EXPECT_EQ(world.Find("Root"), nullptr);
}

TEST_F(ObjectTest, FindWithTagSkipsInactiveObjects) {
    GameObject& a = Make("A");
    GameObject& b = Make("B", &a.transform());
    GameObject& c = Make("C");
    b.SetTag("Enemy");
    c.SetTag("Enemy");
    Make("D").SetTag("enemy");

    // The result follows hierarchy order: b lies under the first root and so comes before c.
    EXPECT_EQ(world.FindWithTag("Enemy"), &b);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{&b, &c}));
    EXPECT_EQ(GameObject::FindWithTag("ENEMY"), nullptr);

    // Hides b through its parent, though b's own flag stays on, so both the single and the list
    // search must judge by the hierarchy.
    a.SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), &c);
    EXPECT_EQ(world.FindAllWithTag("Enemy"), (std::vector<GameObject*>{&c}));
    c.SetActive(false);
    EXPECT_EQ(world.FindWithTag("Enemy"), nullptr);
    EXPECT_TRUE(world.FindAllWithTag("Enemy").empty());
}

TEST_F(ObjectTest, GetComponentLooksOnTheObjectItsChildrenAndParents) {
    GameObject& root = Make("Root");
    GameObject& child = Make("Child", &root.transform());
    GameObject& hidden = Make("Hidden", &root.transform());
    auto& onChild = child.AddComponent<Recorder>();
    auto& onHidden = hidden.AddComponent<Recorder>();
    // Leaves one active and one inactive child: the searches below skip the inactive one unless
    // true is passed.
    hidden.SetActive(false);

    EXPECT_EQ(root.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &onChild);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(), (std::vector<Recorder*>{&onChild}));
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true), (std::vector<Recorder*>{&onChild, &onHidden}));
    // The search upwards starts at the object itself, so its own component is found before any
    // parent is asked.
    EXPECT_EQ(child.GetComponentInParent<Recorder>(), &onChild);
    // Lookup by registered type name: it reaches the transform as well, and an unknown name gives
    // null.
    EXPECT_EQ(child.GetComponent("Recorder"), &onChild);
    EXPECT_EQ(child.GetComponent("Transform"), &child.transform());
    EXPECT_EQ(child.GetComponent("NoSuchType"), nullptr);
    EXPECT_EQ(onChild.typeName(), "Recorder");
}

}  // namespace
}  // namespace scenetest
