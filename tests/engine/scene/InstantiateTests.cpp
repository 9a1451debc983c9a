// Copies of object trees: components and field values come along, references inside the copy point at
// the copies, references outside stay; prefab copies, placement and the copy's own lifecycle.
#include <gtest/gtest.h>

#include "engine/scene/PrefabLibrary.h"
#include "tests/engine/scene/TestComponents.h"

namespace scenetest {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
namespace math = engine::math;

// Builds one object tree for all the tests and runs it for a frame, so the originals have finished
// waking and starting. The notes from that are thrown away, which leaves each test with only what
// its own steps cause.
class InstantiateTest : public WorldTest {
protected:
    // Gun (FieldKinds, Recorder) / Barrel (Receiver) / Spare (inactive, tagged); Outside elsewhere.
    InstantiateTest() {
        // A root of its own, so references to it lead out of the tree being copied.
        outside = &Make("Outside");
        outside->AddComponent<Receiver>().who = "Outside";
        gun = &Make("Gun");
        gun->SetTag("Weapon");
        gun->SetLayer(7);
        gun->transform().SetLocalPosition({1, 0, 0});
        gun->AddComponent<Recorder>();
        barrel = &Make("Barrel", &gun->transform());
        // With Gun at (1, 0, 0) this puts Barrel at (1, 0, 2) in the world, the position later
        // expected of its copy.
        barrel->transform().SetLocalPosition({0, 0, 2});
        Receiver& receiver = barrel->AddComponent<Receiver>();
        receiver.who = "Barrel";
        spare = &Make("Spare", &barrel->transform());
        // Switched off before its Recorder is added, so that component never wakes during the
        // setup.
        spare->SetActive(false);
        spare->SetTag("Spare");
        spare->SetLayer(2);
        spare->AddComponent<Recorder>();

        FieldKinds& f = gun->AddComponent<FieldKinds>();
        f.count = 3;
        f.text = "bang";
        f.v3 = {1, 2, 3};
        f.tint = {1, 0, 0, 1};
        f.moodByName = Mood::Angry;
        f.counts = {4, 5};
        f.words = {"x"};
        // References are set in several forms: to an object, to a component, to a transform, and
        // in a list. Each form has to be redirected when the tree is copied.
        f.target = barrel;
        f.receiver = receiver;
        f.named = gun->GetComponent<Recorder>();
        f.place = spare->transform();
        // One target outside the tree, one inside and one null, so a single list covers every case
        // of redirecting.
        f.targets = {outside, barrel, nullptr};
        // A binding names its component and method as text, so only its target object has to
        // change in a copy. The third one addresses the GameObject itself instead of a component.
        f.onFire.AddBinding({barrel, "Receiver", "TakeInt", engine::Argument::Int(1)});
        f.onFire.AddBinding({outside, "Receiver", "Ping", {}});
        f.onFire.AddBinding({spare, "GameObject", "SetActive", engine::Argument::Bool(true)});
        // A listener is plain code with no target that could be redirected, unlike the bindings
        // above.
        f.onFire.AddListener([] { Note("listener", "heard"); });
        Frames(1);
        Take();
    }

    GameObject* outside = nullptr;
    GameObject* gun = nullptr;
    GameObject* barrel = nullptr;
    GameObject* spare = nullptr;
};

TEST_F(InstantiateTest, DeepCopiesComponentsFieldsAndReferences) {
    const size_t before = world.objectCount();
    GameObject& copy = engine::Instantiate(*gun);
    // Gun, Barrel and Spare make three new objects; Outside is only referred to and is not copied.
    EXPECT_EQ(world.objectCount(), before + 3);
    ASSERT_NE(&copy, gun);
    EXPECT_EQ(copy.name(), "Gun");
    EXPECT_EQ(copy.tag(), "Weapon");
    EXPECT_EQ(copy.layer(), 7);
    EXPECT_EQ(copy.transform().parent(), nullptr);
    EXPECT_TRUE(math::Near(copy.transform().localPosition(), {1, 0, 0}));
    ASSERT_EQ(copy.transform().childCount(), 1);
    GameObject& copyBarrel = copy.transform().GetChild(0)->gameObject();
    ASSERT_EQ(copyBarrel.transform().childCount(), 1);
    GameObject& copySpare = copyBarrel.transform().GetChild(0)->gameObject();
    EXPECT_NE(&copyBarrel, barrel);
    // Gun's (1, 0, 0) plus Barrel's local (0, 0, 2). This needs both local positions and the link
    // between the two copies to be right.
    EXPECT_TRUE(math::Near(copyBarrel.transform().position(), {1, 0, 2}));
    EXPECT_EQ(copyBarrel.GetComponent<Receiver>()->who, "Barrel");
    EXPECT_FALSE(copySpare.activeSelf());
    EXPECT_EQ(copySpare.tag(), "Spare");
    EXPECT_EQ(copySpare.layer(), 2);
    ASSERT_NE(copySpare.GetComponent<Recorder>(), nullptr);

    const FieldKinds& original = *gun->GetComponent<FieldKinds>();
    const FieldKinds& f = *copy.GetComponent<FieldKinds>();
    ASSERT_NE(&f, &original);
    EXPECT_EQ(f.count, 3);
    EXPECT_EQ(f.text, "bang");
    EXPECT_EQ(f.v3, Vector3(1, 2, 3));
    EXPECT_EQ(f.tint, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(f.moodByName, Mood::Angry);
    EXPECT_EQ(f.counts, original.counts);
    EXPECT_EQ(f.words, original.words);

    // Inside the tree: the copies. Outside: the same objects.
    EXPECT_EQ(f.target.get(), &copyBarrel);
    EXPECT_EQ(f.receiver.get(), copyBarrel.GetComponent<Receiver>());
    EXPECT_EQ(f.named.get(), copy.GetComponent<Recorder>());
    EXPECT_EQ(f.place.get(), &copySpare.transform());
    ASSERT_EQ(f.targets.size(), 3u);
    EXPECT_EQ(f.targets[0].get(), outside);
    EXPECT_EQ(f.targets[1].get(), &copyBarrel);
    // An empty reference stays empty and keeps its place, so the list still has three entries.
    EXPECT_FALSE(f.targets[2]);
    ASSERT_EQ(f.onFire.bindings().size(), 3u);
    EXPECT_EQ(f.onFire.bindings()[0].target.get(), &copyBarrel);
    EXPECT_EQ(f.onFire.bindings()[1].target.get(), outside);
    EXPECT_EQ(f.onFire.bindings()[2].target.get(), &copySpare);
    EXPECT_EQ(f.onFire.listenerCount(), 0u) << "code listeners stay with the original";
    // The original is untouched.
    EXPECT_EQ(original.target.get(), barrel);
    // Redirecting works on the copy's own bindings; if the two events shared them, this one would
    // now point at the copied Barrel.
    EXPECT_EQ(original.onFire.bindings()[0].target.get(), barrel);

    // Runs the bindings for real. The third one switches on the copied Spare, while the original
    // Spare has to stay off.
    f.onFire.Invoke();
    EXPECT_TRUE(copySpare.activeSelf());
    EXPECT_FALSE(spare->activeSelf());
}

TEST_F(InstantiateTest, CopyWakesAtOnceAndStartsNextFrame) {
    // Set before copying. The copy's first notes already carry G, which shows that field values
    // are in place before Awake runs.
    gun->GetComponent<Recorder>()->label = "G";
    GameObject& copy = engine::Instantiate(*gun);
    // The label is a registered field, so the copy notes under it too; the inactive Spare sleeps.
    EXPECT_EQ(Take(), (Strings{"G.Awake", "G.OnEnable"}));
    // Renamed only after waking, so the next frame's notes tell the copy from the original.
    copy.GetComponent<Recorder>()->label = "C";
    Frames(1);
    // Only the copy starts, as the original did so in the setup's frame. Both then update,
    // original first, before either gets LateUpdate.
    EXPECT_EQ(Take(), (Strings{"C.Start", "G.Update", "C.Update", "G.LateUpdate", "C.LateUpdate"}));
    EXPECT_TRUE(copy.activeInHierarchy());
}

TEST_F(InstantiateTest, KeepsEnabledFlagsAndInactiveRoots) {
    gun->GetComponent<Recorder>()->SetEnabled(false);
    GameObject& copy = engine::Instantiate(*gun);
    EXPECT_FALSE(copy.GetComponent<Recorder>()->enabled());
    // Clears the notes from disabling the Recorder and from the first copy, so the last check
    // covers only the steps that follow.
    Take();
    // The Recorder is already disabled, so switching its object off adds no second OnDisable. An
    // inactive copy does not wake either, and the notes stay empty.
    gun->SetActive(false);
    GameObject& sleeping = engine::Instantiate(*gun);
    EXPECT_FALSE(sleeping.activeSelf());
    EXPECT_FALSE(sleeping.activeInHierarchy());
    EXPECT_EQ(Take(), Strings{});
}

TEST_F(InstantiateTest, PlacesTheCopy) {
    GameObject& holder = Make("Holder");
    holder.transform().SetPosition({0, 10, 0});
    holder.transform().SetEulerAngles({0, 90, 0});

    // Under a parent with the original's local placement.
    GameObject& local = engine::Instantiate(*barrel, &holder.transform());
    EXPECT_EQ(local.transform().parent(), &holder.transform());
    EXPECT_TRUE(math::Near(local.transform().localPosition(), {0, 0, 2}));
    // Holder's quarter turn about Y carries +Z onto +X, so the local (0, 0, 2) becomes (2, 0, 0),
    // and Holder's height of 10 is added.
    EXPECT_TRUE(math::Near(local.transform().position(), {2, 10, 0}));
    EXPECT_EQ(holder.transform().GetChild(0), &local.transform());

    // At a world placement.
    const Quaternion turn = math::FromEuler({0, 180, 0});
    // Position and rotation are given in world space, so Holder's own height and turn must not
    // shift them even though it becomes the parent.
    GameObject& placed = engine::Instantiate(*gun, Vector3(5, 0, 5), turn, &holder.transform());
    EXPECT_EQ(placed.transform().parent(), &holder.transform());
    EXPECT_TRUE(math::Near(placed.transform().position(), {5, 0, 5}));
    EXPECT_TRUE(math::SameRotation(placed.transform().rotation(), turn));
    // The half turn carries Barrel's local (0, 0, 2) to (0, 0, -2), and 5 - 2 gives 3: children
    // follow the new rotation.
    EXPECT_TRUE(math::Near(placed.transform().GetChild(0)->position(), {5, 0, 3}));

    // Quaternion takes w first, so (1, 0, 0, 0) means no rotation.
    GameObject& atRoot = engine::Instantiate(*barrel, Vector3(0, 1, 0), Quaternion(1, 0, 0, 0));
    EXPECT_EQ(atRoot.transform().parent(), nullptr);
    // A copy without a parent joins the end of the root list.
    EXPECT_EQ(world.roots().back(), &atRoot);
    EXPECT_TRUE(math::Near(atRoot.transform().position(), {0, 1, 0}));
}

TEST_F(InstantiateTest, CopiesOfAPrefabAreLiveObjects) {
    // Prefabs are looked up among the test assets while this scope lives.
    AssetRootScope assets(AssetDir());
    GameObject* crate = world.prefabs().Get("Crate");
    ASSERT_NE(crate, nullptr);
    // Loading the template wakes none of its components; only copies come to life.
    EXPECT_EQ(Take(), Strings{});

    GameObject& first = engine::Instantiate(*crate, Vector3(3, 0, 0), Quaternion(1, 0, 0, 0));
    GameObject& second = engine::Instantiate(*crate);
    // The first copy is fully awake and enabled before Instantiate returns, so its notes come
    // before the second one's.
    EXPECT_EQ(Take(), (Strings{"Crate.Awake", "Crate.OnEnable", "Crate.Awake", "Crate.OnEnable"}));
    for (GameObject* copy : {&first, &second}) {
        EXPECT_FALSE(copy->isAsset());
        EXPECT_TRUE(copy->activeInHierarchy());
        EXPECT_EQ(copy->tag(), "Box");
        EXPECT_EQ(copy->layer(), 4);
        EXPECT_TRUE(math::Near(copy->transform().localScale(), Vector3(0.5f)));
        const FieldKinds& f = *copy->GetComponent<FieldKinds>();
        GameObject& lid = copy->transform().Find("Lid")->gameObject();
        EXPECT_EQ(f.count, 5);
        // Each copy has to point at its own lid, not at the template's or the other copy's.
        EXPECT_EQ(f.target.get(), &lid);
        EXPECT_EQ(f.receiver.get(), lid.GetComponent<Receiver>());
        EXPECT_EQ(f.onFire.bindings()[0].target.get(), &lid);
    }
    EXPECT_TRUE(math::Near(first.transform().Find("Lid")->position(), {3, 0.5f, 0}));
    // The template does not appear among the tagged objects, and the copies come in the order they
    // were made.
    EXPECT_EQ(world.FindAllWithTag("Box"), (std::vector<GameObject*>{&first, &second}));
    EXPECT_FALSE(crate->activeInHierarchy());
    // Making two copies has left the template's own reference on its own lid.
    EXPECT_EQ(crate->GetComponent<FieldKinds>()->target.get(), &crate->transform().Find("Lid")->gameObject());

    // Destroying a copy leaves the template and the other copy.
    const engine::Ref<GameObject> firstRef = first;
    // The frame lets the destruction take effect. After it the plain reference must not be used,
    // while the Ref can still be asked and reads as empty.
    engine::Destroy(first);
    Frames(1);
    EXPECT_FALSE(firstRef);
    // The search by name now finds the remaining copy, not the destroyed one or the template.
    EXPECT_EQ(world.Find("Crate"), &second);
    EXPECT_EQ(world.prefabs().Get("Crate"), crate);
}

}  // namespace
}  // namespace scenetest
