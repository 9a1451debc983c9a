// Lifecycle order: Awake, OnEnable, Start, Update, LateUpdate, OnDisable, OnDestroy, with activation,
// enabling, deferred and delayed destruction, and the singleton duplicate that destroys itself in Awake.
#include <gtest/gtest.h>

#include <functional>

#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace scenetest {
namespace {

using engine::GameObject;
using engine::Ref;

// Destroys its target in its first Update and checks that the target is still there for the frame.
class Killer : public Recorder {
public:
    // Held as a Ref, so it reads as empty once the victim is really gone; LateUpdate tests it on
    // later frames without touching freed memory.
    Ref<GameObject> target;
    void Update() override {
        Recorder::Update();
        // Taken both before a target is set and after the victim has gone, so those frames record
        // only the plain Update entry.
        if (!target) return;
        GameObject* victim = target.get();
        engine::Destroy(*victim);
        // Compares addresses, so another object that happened to share the victim's name would not
        // count as finding it.
        Note(victim->world().Find(victim->name()) == victim ? "still findable" : "gone at once");
    }
    void LateUpdate() override {
        Recorder::LateUpdate();
        Note(target ? "target alive in LateUpdate" : "target empty in LateUpdate");
    }
};

// Adds a Recorder to its own object during its first Update.
class Spawner : public engine::Component {
public:
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        // AddComponent has already run Awake and OnEnable when the label is set, so those two
        // calls are recorded under the object's name and the later ones under "Spawned".
        gameObject().AddComponent<Recorder>().label = "Spawned";
        scenetest::Note("Spawner", "added");
    }
};

// The usual manager singleton: a second copy destroys its own object in Awake.
class Singleton : public Recorder {
public:
    // Static, so it outlives any one world or test; a test that uses it has to clear it first.
    static inline Singleton* instance = nullptr;
    void Awake() override {
        Recorder::Awake();
        if (instance && instance != this) {
            // Destroy only marks the object, and this method keeps running, so the return is what
            // stops the duplicate from taking over instance.
            engine::Destroy(gameObject());
            return;
        }
        instance = this;
    }
    void OnDestroy() override {
        Recorder::OnDestroy();
        // The duplicate gets OnDestroy too. Without the comparison its end would clear the pointer
        // to the first copy, which is still alive.
        if (instance == this) instance = nullptr;
    }
};

// Looks around in Awake: its children's components and other objects must already be reachable.
class Prober : public engine::Component {
public:
    std::string look;  // another object to find by path
    void Awake() override {
        // A path set in look replaces both child probes below: only the lookup is noted.
        if (!look.empty()) {
            scenetest::Note("Prober", (world().Find(look) ? "finds " : "cannot find ") + look);
            return;
        }
        scenetest::Note("Prober", GetComponent<Recorder>() || gameObject().GetComponentInChildren<Recorder>()
                                      ? "sees child component"
                                      : "misses child component");
        // An object without children also notes "finds child". The path begins with this object's
        // own name, so with children the probe works only on a root.
        scenetest::Note("Prober", gameObject().transform().childCount() == 0 ||
                                          world().Find(gameObject().name() + "/Child")
                                      ? "finds child"
                                      : "cannot find child");
    }
};

// Runs during static initialization, before any test. Registration by name is what lets the scene
// file of the last loading test contain a Prober with its look field set; the && chain goes on
// only while each registration converts to true.
const bool registeredKiller = engine::Register<Killer>("Killer").Field("target", &Killer::target) &&
                              engine::Register<Singleton>("Singleton") &&
                              engine::Register<Prober>("Prober").Field("look", &Prober::look);

class LifecycleTest : public WorldTest {};

// The steps of a case share one world and build on each other, so their order matters and a step
// can't be moved on its own.
struct LifecycleCase {
    const char* name;
    // Each step runs, then the calls it caused are compared with the step's expectation.
    std::vector<std::pair<std::function<void(engine::World&)>, Strings>> steps;
};

// Has the signature of a step, so the tables can list it directly wherever a step is just one
// frame.
void Frame(engine::World& w) {
    w.Frame(1 / 60.0f);
}
// Walks the roots itself because World::Find skips inactive objects, and several steps must reach
// an object in order to activate it. Children are not searched.
GameObject& Find(engine::World& w, const char* name) {
    for (GameObject* root : w.roots()) {
        if (root->name() == name) return *root;
    }
    ADD_FAILURE() << "no root " << name;
    // The failure is already recorded; some object must still be returned, so the world needs at
    // least one root here.
    return *w.roots().front();
}
Recorder& RecorderOf(engine::World& w, const char* name) {
    // The object must carry a Recorder, since the result is dereferenced unchecked.
    return *Find(w, name).GetComponent<Recorder>();
}

TEST_F(LifecycleTest, CallsComeInOrderForEachWayOfLiving) {
    const LifecycleCase cases[] = {
        {"created active, two frames, destroyed",
         {{[](engine::World& w) { w.CreateObject("R").AddComponent<Recorder>(); }, {"R.Awake", "R.OnEnable"}},
          {[](engine::World& w) { Frame(w), Frame(w); },
           {"R.Start", "R.Update", "R.LateUpdate", "R.Update", "R.LateUpdate"}},
          {[](engine::World& w) { engine::Destroy(Find(w, "R")); }, {}},
          {Frame, {"R.OnDisable", "R.OnDestroy"}},
          {Frame, {}}}},
        {"inactive until activated, then toggled",
         {{[](engine::World& w) {
               GameObject& o = w.CreateObject("R");
               // Must come before AddComponent: on an active object, Awake and OnEnable would run
               // inside that call and the expected empty list would not hold.
               o.SetActive(false);
               o.AddComponent<Recorder>();
               Frame(w);
           },
           {}},
          {[](engine::World& w) { Find(w, "R").SetActive(true); }, {"R.Awake", "R.OnEnable"}},
          {Frame, {"R.Start", "R.Update", "R.LateUpdate"}},
          {[](engine::World& w) { Find(w, "R").SetActive(false), Frame(w); }, {"R.OnDisable"}},
          {[](engine::World& w) { Find(w, "R").SetActive(true), Frame(w); },
           {"R.OnEnable", "R.Update", "R.LateUpdate"}}}},
        {"disabled before its first frame: no Start until enabled",
         {{[](engine::World& w) { w.CreateObject("R").AddComponent<Recorder>().SetEnabled(false); },
           {"R.Awake", "R.OnEnable", "R.OnDisable"}},
          {[](engine::World& w) { Frame(w), Frame(w); }, {}},
          {[](engine::World& w) { RecorderOf(w, "R").SetEnabled(true); }, {"R.OnEnable"}},
          {Frame, {"R.Start", "R.Update", "R.LateUpdate"}},
          {[](engine::World& w) { RecorderOf(w, "R").SetEnabled(false), Frame(w); }, {"R.OnDisable"}},
          {[](engine::World& w) { RecorderOf(w, "R").SetEnabled(true), Frame(w); },
           {"R.OnEnable", "R.Update", "R.LateUpdate"}}}},
        {"disabled component on an inactive object: Awake on activation, OnEnable when enabled",
         {{[](engine::World& w) {
               GameObject& o = w.CreateObject("R");
               o.SetActive(false);
               // Disabled while the object is still inactive, so the activation below finds the
               // flag already off: Awake ignores it, while OnEnable and Start wait for it.
               o.AddComponent<Recorder>().SetEnabled(false);
               o.SetActive(true);
               Frame(w);
           },
           {"R.Awake"}},
          {[](engine::World& w) { RecorderOf(w, "R").SetEnabled(true), Frame(w); },
           {"R.OnEnable", "R.Start", "R.Update", "R.LateUpdate"}}}},
        {"children wake with their parent",
         {{[](engine::World& w) {
               GameObject& parent = w.CreateObject("P");
               parent.SetActive(false);
               parent.AddComponent<Recorder>();
               // The child is active itself but sits under an inactive parent, so it stays silent
               // too. On activation each object gets Awake and OnEnable as a pair before the next
               // object's Awake.
               w.CreateObject("C", &parent.transform()).AddComponent<Recorder>();
           },
           {}},
          {[](engine::World& w) { Find(w, "P").SetActive(true); },
           {"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}},
          {Frame, {"P.Start", "C.Start", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"}},
          {[](engine::World& w) { Find(w, "P").SetActive(false); }, {"P.OnDisable", "C.OnDisable"}}}},
        {"destroying a parent destroys its children",
         {{[](engine::World& w) {
               GameObject& parent = w.CreateObject("P");
               parent.AddComponent<Recorder>();
               w.CreateObject("C", &parent.transform()).AddComponent<Recorder>();
               Frame(w);
               // Drops the calls of creation and of the first frame, so the expectation covers the
               // destruction alone.
               Calls().clear();
               engine::Destroy(parent);
               Frame(w);
           },
           {"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}},
          {[](engine::World& w) { Note("roots", std::to_string(w.roots().size())); }, {"roots.0"}}}},
        {"destroying a component leaves its object",
         {{[](engine::World& w) {
               w.CreateObject("R").AddComponent<Recorder>();
               Frame(w);
               Calls().clear();
               engine::Destroy(RecorderOf(w, "R"));
               Frame(w);
           },
           {"R.OnDisable", "R.OnDestroy"}},
          {[](engine::World& w) {
               // The one component left is the transform, which belongs to the object itself; a
               // surviving Recorder would change both the count and the suffix.
               Note("left", std::to_string(Find(w, "R").components().size()) +
                                (Find(w, "R").GetComponent<Recorder>() ? " with recorder" : ""));
           },
           {"left.1"}}}},
        {"every Start of the frame before any Update, every Update before any LateUpdate",
         {{[](engine::World& w) {
               w.CreateObject("A").AddComponent<Recorder>();
               w.CreateObject("B").AddComponent<Recorder>();
               // Awake and OnEnable came object by object during creation; clearing them leaves
               // just the frame, whose phases each run over both objects before the next begins.
               Calls().clear();
               Frame(w);
           },
           {"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}}}},
    };
    for (const LifecycleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, and the shared clock and call log are reset with it, so
        // nothing left by one case reaches the next.
        engine::World w;
        w.MakeCurrent();
        engine::Time::Reset();
        Calls().clear();
        int step = 0;
        for (const auto& [run, expected] : c.steps) {
            SCOPED_TRACE(::testing::Message() << "step " << step++);
            run(w);
            // Take also empties the log, so each step is compared with its own calls only.
            EXPECT_EQ(Take(), expected);
        }
    }
    // The last case's world was destroyed when its iteration ended, so the fixture's world has to
    // become the current one again.
    world.MakeCurrent();
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrame) {
    GameObject& victim = Make("Victim");
    victim.AddComponent<Recorder>();
    GameObject& killerObject = Make("Killer");
    Killer& killer = killerObject.AddComponent<Killer>();
    killer.label = "K";
    // Runs with no target yet, which gets both Start calls out of the way before the frame under
    // test.
    Frames(1);
    Take();
    killer.target = victim;
    const Ref<GameObject> victimRef = victim;
    const size_t before = world.objectCount();

    Frames(1);
    // The victim was made first, so it updates before the killer marks it. After that it gets no
    // LateUpdate, though it can still be found, and its OnDisable waits until the frame's
    // LateUpdate calls are over.
    EXPECT_EQ(Take(), (Strings{"Victim.Update", "K.Update", "K.still findable", "K.LateUpdate",
                               "K.target alive in LateUpdate", "Victim.OnDisable", "Victim.OnDestroy"}));
    EXPECT_FALSE(victimRef);
    EXPECT_EQ(world.Find("Victim"), nullptr);
    EXPECT_EQ(world.objectCount(), before - 1);
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"K.Update", "K.LateUpdate", "K.target empty in LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    Make("Host").AddComponent<Spawner>();
    Frames(1);
    // Awake and OnEnable run inside AddComponent, before the spawner names it.
    EXPECT_EQ(Take(), (Strings{"Host.Awake", "Host.OnEnable", "Spawner.added"}));
    // The Recorder joined in the middle of the previous frame's updates and got neither Update nor
    // LateUpdate there; its Start opens this frame.
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"Spawned.Start", "Spawned.Update", "Spawned.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentMadeByHandGetsEveryCall) {
    GameObject& host = Make("Host");
    // Ownership passes to the host. This overload takes a ready-made component, which must still
    // get its type, as the typeName check below shows.
    host.AddComponent(std::make_unique<Recorder>());
    Frames(1);
    EXPECT_EQ(Take(),
              (Strings{"Host.Awake", "Host.OnEnable", "Host.Start", "Host.Update", "Host.LateUpdate"}));
    EXPECT_EQ(host.GetComponent<Recorder>()->typeName(), "Recorder");
}

TEST_F(LifecycleTest, ParentsGoBeforeChildrenWhicheverWasDestroyedFirst) {
    GameObject& parent = Make("P");
    parent.AddComponent<Recorder>();
    GameObject& child = Make("C", &parent.transform());
    child.AddComponent<Recorder>();
    Make("G", &child.transform()).AddComponent<Recorder>();
    Take();
    // The child is marked both here and through its parent, yet gets each call once. The order
    // comes from the hierarchy: all OnDisable calls from the top down, then all OnDestroy calls.
    engine::Destroy(child);
    engine::Destroy(parent);
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"P.OnDisable", "C.OnDisable", "G.OnDisable", "P.OnDestroy", "C.OnDestroy",
                               "G.OnDestroy"}));
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyWithDelayCountsGameTime) {
    GameObject& doomed = Make("Doomed");
    doomed.AddComponent<Recorder>();
    const Ref<GameObject> ref = doomed;
    engine::Destroy(doomed, 0.5f);
    Frames(29);  // 0.483 s
    EXPECT_TRUE(ref);
    // With time scale 0 the next 100 frames, about 1.67 s at normal speed, add nothing to the
    // 0.483 s already counted.
    engine::Time::SetTimeScale(0);
    Frames(100);
    EXPECT_TRUE(ref) << "a stopped clock holds the destruction";
    engine::Time::SetTimeScale(1);
    Take();
    // The thirtieth counted frame brings the clock to 30/60 s, the full delay.
    Frames(1);  // 0.5 s
    EXPECT_FALSE(ref);
    const Strings calls = Take();
    ASSERT_GE(calls.size(), 2u);
    // Only the last two entries are compared, since the frame may record other calls ahead of
    // them; the size check above keeps end() - 2 within the list.
    EXPECT_EQ((Strings(calls.end() - 2, calls.end())), (Strings{"Doomed.OnDisable", "Doomed.OnDestroy"}));
}

TEST_F(LifecycleTest, SingletonDuplicateDestroyedInAwakeNeverStarts) {
    Singleton::instance = nullptr;
    Make("First").AddComponent<Singleton>();
    GameObject& second = Make("Second");
    // The duplicate has already destroyed its object inside this call, but the reference stays
    // usable until the frame ends, and a child can still be attached below and goes with it.
    Singleton& duplicate = second.AddComponent<Singleton>();
    GameObject& child = Make("Child", &second.transform());
    child.AddComponent<Recorder>();
    const Ref<GameObject> secondRef = second;
    const Ref<Singleton> duplicateRef = duplicate;
    const Ref<GameObject> childRef = child;
    EXPECT_TRUE(duplicateRef) << "still there until the frame ends";
    // The first frame carries out the destruction; the second would show a late Start or Update of
    // the duplicate.
    Frames(2);
    const Strings calls = Take();
    for (const std::string& call : calls) {
        EXPECT_EQ(call.find("Second.Start"), std::string::npos);
        EXPECT_EQ(call.find("Second.Update"), std::string::npos);
    }
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Second.OnDestroy"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "First.Update"), calls.end());
    EXPECT_FALSE(secondRef);
    EXPECT_FALSE(duplicateRef);
    EXPECT_FALSE(childRef);
    // Shows that the duplicate neither took the pointer in Awake nor cleared it in OnDestroy.
    EXPECT_EQ(Singleton::instance, world.Find("First")->GetComponent<Singleton>());
}

TEST_F(LifecycleTest, AwakeSeesTheWholeTreeBeingActivated) {
    // Activation of an inactive tree.
    GameObject& parent = Make("Parent");
    // Keeps the tree asleep while it is built. Otherwise the Prober would wake inside
    // AddComponent, before Child existed, and note "misses child component".
    parent.SetActive(false);
    parent.AddComponent<Prober>();
    Make("Child", &parent.transform()).AddComponent<Recorder>();
    Take();
    parent.SetActive(true);
    EXPECT_EQ(Take(), (Strings{"Prober.sees child component", "Prober.finds child", "Child.Awake",
                               "Child.OnEnable"}));

    // A copy.
    engine::Instantiate(parent).SetName("Copy");
    const Strings calls = Take();
    ASSERT_GE(calls.size(), 2u);
    // Just the component probe is compared: it looks inside the copy, while the path probe
    // searches the whole world, where the original's Child also stands.
    EXPECT_EQ(calls[0], "Prober.sees child component");

    // A loaded scene: every object of the file, whatever its place, is there for the first Awake.
    world.UnloadSceneObjects();
    Take();
    ASSERT_TRUE(world.scenes().LoadFileNow(DataDir() / "awake_finds.json", "awake_finds"));
    // The Prober finds the child before that child has had its own Awake, so being findable does
    // not depend on being awake.
    EXPECT_EQ(Take(), (Strings{"Prober.finds Later/Child", "Child.Awake", "Child.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectsDestroyedUnwokenGetNoCalls) {
    GameObject& sleeper = Make("Sleeper");
    sleeper.SetActive(false);
    sleeper.AddComponent<Recorder>();
    engine::Destroy(sleeper);
    Frames(1);
    // OnDisable and OnDestroy answer an earlier OnEnable and Awake; this component had neither, so
    // the object is removed without a call.
    EXPECT_EQ(Take(), Strings{});
    EXPECT_EQ(world.objectCount(), 0u);
}

}  // namespace
}  // namespace scenetest
