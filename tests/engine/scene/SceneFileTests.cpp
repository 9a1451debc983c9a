// Scene files through the registry: every kind of field, references, assets, prefabs and bound calls;
// and refusals that name the file, the object and the field while nothing of the new scene runs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/PrefabLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneReader.h"
#include "tests/engine/scene/TestComponents.h"

namespace scenetest {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

class SceneFileTest : public WorldTest {
protected:
    // Returns false when the file is refused. The name becomes the active scene's name only if the
    // load succeeds.
    bool Load(const std::string& file, const std::string& name) {
        return world.scenes().LoadFileNow(DataDir() / file, name);
    }
    // A member, so that it lasts as long as the fixture and covers every load a test makes,
    // including those of prefabs and assets.
    AssetRootScope assets{AssetDir()};
};

// The tolerance absorbs rounding but still tells close values apart: 128/255 is about 0.50196 and
// differs from 0.5 by almost 0.002, so the two do not pass for each other. A NaN in a channel
// fails the comparison.
bool Near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f &&
           std::abs(a.a - b.a) < 1e-3f;
}

TEST_F(SceneFileTest, ReadsEveryKindOfField) {
    engine::LogCapture log;
    ASSERT_TRUE(Load("fields.json", "fields"));
    // A load can succeed and still log, so the absence of errors is checked as well as the result.
    EXPECT_EQ(log.ErrorCount(), 0);
    GameObject* root = world.Find("Root");
    ASSERT_NE(root, nullptr);
    const FieldKinds& f = *root->GetComponent<FieldKinds>();

    EXPECT_EQ(f.count, -42);
    EXPECT_FLOAT_EQ(f.speed, 2.5f);
    EXPECT_TRUE(f.flag);
    EXPECT_EQ(f.text, "hello");
    EXPECT_EQ(f.v2, engine::Vector2(1, 2));
    EXPECT_EQ(f.v3, Vector3(1, 2, 3));
    EXPECT_EQ(f.v4, engine::Vector4(1, 2, 3, 4));
    EXPECT_TRUE(Near(f.tint, {1, 0.5f, 0.25f, 0.75f}));
    EXPECT_TRUE(Near(f.hexTint, {1, 128 / 255.0f, 0, 1}));
    EXPECT_TRUE(Near(f.hexAlpha, {0, 1, 0, 128 / 255.0f}));
    EXPECT_TRUE(Near(f.rgb, {0.1f, 0.2f, 0.3f, 1}));
    // The same enum is read once from its number and once from its name; both forms must end in
    // the enum value itself.
    EXPECT_EQ(f.moodByNumber, Mood::Sleepy);
    EXPECT_EQ(f.moodByName, Mood::Angry);
    EXPECT_EQ(f.counts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(f.words, (std::vector<std::string>{"a", "bc"}));
    EXPECT_EQ(f.points, (std::vector<Vector3>{{0, 0, 1}, {1, 0, 0}}));
    ASSERT_EQ(f.colors.size(), 2u);
    EXPECT_TRUE(Near(f.colors[0], {0, 0, 0, 1}));
    EXPECT_TRUE(Near(f.colors[1], {1, 1, 1, 1}));
    EXPECT_EQ(f.moods, (std::vector<Mood>{Mood::Sleepy, Mood::Calm}));

    GameObject* target = world.Find("Root/Target");
    GameObject* lamp = world.Find("Lamp");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(f.target.get(), target);
    EXPECT_EQ(f.receiver.get(), target->GetComponent<Receiver>());
    EXPECT_EQ(f.named.get(), target->GetComponent<Receiver>());
    // A field of transform type takes the transform of the object it refers to, so the lamp's own
    // address is expected.
    EXPECT_EQ(f.place.get(), &lamp->transform());
    // An empty reference in a list keeps its place: the second item is empty and the third still
    // refers to the root, so positions in the list match those in the file.
    ASSERT_EQ(f.targets.size(), 3u);
    EXPECT_EQ(f.targets[0].get(), lamp);
    EXPECT_FALSE(f.targets[1]);
    EXPECT_EQ(f.targets[2].get(), root);

    ASSERT_NE(f.note, nullptr);
    EXPECT_EQ(f.note->text, "hello from a file");
    EXPECT_EQ(f.note->name, "note");
    // A null asset leaves the pointer empty, without an error. An empty path is another matter and
    // is refused, as a later test shows.
    EXPECT_EQ(f.noNote, nullptr);

    ASSERT_TRUE(f.templateRef);
    EXPECT_EQ(f.templateRef->name(), "Crate");
    EXPECT_TRUE(f.templateRef->isAsset());
    EXPECT_FALSE(f.templateRef->activeInHierarchy());
    // The field refers to the library's own template, not to a copy of it, so every user of the
    // prefab name gets the same object.
    EXPECT_EQ(f.templateRef.get(), world.prefabs().Get("Crate"));

    // The object's own keys.
    EXPECT_EQ(root->tag(), "Boss");
    EXPECT_EQ(root->layer(), 3);
    EXPECT_TRUE(engine::math::Near(root->transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(engine::math::Near(root->transform().forward(), {1, 0, 0}));
    // Root has one factor on all axes and the lamp three different ones, so both shapes of scale
    // are covered.
    EXPECT_TRUE(engine::math::Near(root->transform().localScale(), Vector3(2)));
    EXPECT_TRUE(engine::math::Near(lamp->transform().localScale(), {1, 2, 3}));
    // The child stands exactly where its parent does. Since the parent is turned and scaled by 2,
    // a local offset other than zero would show in the world position.
    EXPECT_TRUE(engine::math::Near(target->transform().position(), {1, 2, 3}));
    // Looked up through the parent's transform, because World's Find passes over inactive objects.
    GameObject& sleeper = root->transform().Find("Sleeper")->gameObject();
    EXPECT_FALSE(sleeper.activeSelf());
    EXPECT_FALSE(sleeper.GetComponent<Recorder>()->enabled());
}

TEST_F(SceneFileTest, BoundCallsReachEachMethodWithItsArgument) {
    ASSERT_TRUE(Load("fields.json", "fields"));
    const FieldKinds& f = *world.Find("Root")->GetComponent<FieldKinds>();
    // Nine bindings leave a note and the tenth switches the lamp off, which is checked separately
    // below.
    ASSERT_EQ(f.onFire.bindings().size(), 10u);
    // Drops the notes made during loading, so that the next Take holds only those of the bound
    // calls.
    Take();
    f.onFire.Invoke();
    EXPECT_EQ(Take(), (Strings{"Target.Ping", "Target.int 7", "Target.float 2.5", "Target.float 3",
                               "Target.bool true", "Target.text hi", "Target.text copy yo", "Loud.Ping",
                               "Loud.int 11"}));
    // Reached through the reference in the component, which still holds although the lamp can no
    // longer be found by name.
    EXPECT_FALSE(f.place->gameObject().activeSelf()) << "GameObject.SetActive(false) switches the lamp off";
    EXPECT_EQ(world.Find("Lamp"), nullptr);

    // Calls from code and through the same bindings by hand.
    int heard = 0;
    // The component itself is not const, only this reference to it, so casting the const away is
    // allowed.
    const_cast<FieldKinds&>(f).onFire.AddListener([&heard] { ++heard; });
    f.onFire.Invoke();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(engine::EventList::Call(f.onFire.bindings()[0]));
    // The Invoke above ended with "Loud.int 11". A last note of "Target.Ping" therefore comes from
    // the single call to the first binding.
    EXPECT_EQ(Take().back(), "Target.Ping");

    // Bindings made in code that name nothing real call nothing.
    engine::LogCapture log;
    GameObject* target = world.Find("Root/Target");
    // The argument is one that SetActive would take, so only the method name is wrong. The check
    // that the target is still active shows that no other method was called in its place.
    EXPECT_FALSE(engine::EventList::Call({target, "GameObject", "Explode", engine::Argument::Bool(false)}));
    EXPECT_FALSE(engine::EventList::Call({target, "Receiver", "Explode", {}}));
    EXPECT_TRUE(target->activeSelf());
    EXPECT_EQ(log.ErrorCount(), 2);
    // A binding without a target returns false instead of reaching through the null pointer. It
    // stands after the error count, so the test does not say whether it logs.
    EXPECT_FALSE(engine::EventList::Call({nullptr, "Receiver", "Ping", {}}));
}

TEST_F(SceneFileTest, RegisteredBaseTypesLendFieldsMethodsAndLookups) {
    ASSERT_TRUE(Load("fields.json", "fields"));
    GameObject* loud = world.Find("Loud");
    ASSERT_NE(loud, nullptr);
    // The object carries a LoudReceiver, yet asking for its registered base by name finds it. The
    // cast proves that the full derived component came back.
    const auto* component = dynamic_cast<LoudReceiver*>(loud->GetComponent("Receiver"));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->who, "Loud");  // a field of the base
    EXPECT_EQ(component->volume, 9);
    const engine::TypeInfo* type = engine::Registry::Find("LoudReceiver");
    ASSERT_NE(type, nullptr);
    // The relation runs one way: the derived type is a Receiver, but a Receiver is not a
    // LoudReceiver.
    EXPECT_TRUE(type->IsA(*engine::Registry::Of<Receiver>()));
    EXPECT_FALSE(engine::Registry::Of<Receiver>()->IsA(*type));
    // The method is declared for the base and found through the derived type, together with the
    // kind of argument it takes.
    EXPECT_NE(type->FindMethod("TakeText"), nullptr);
    EXPECT_EQ(type->FindMethod("TakeText")->argument, engine::ArgumentKind::String);
    EXPECT_EQ(engine::Registry::Create("NoSuchType"), nullptr);
    auto made = engine::Registry::Create("LoudReceiver");
    ASSERT_NE(made, nullptr);
    // Compares addresses: there is one TypeInfo for each registered type, and objects made by name
    // point to that same one.
    EXPECT_EQ(made->type(), type);
    EXPECT_TRUE(loud->SendMessage("TakeInt", engine::Argument::Int(4)));
    // An unknown message returns false and leaves no note, so the last note is still that of
    // TakeInt.
    EXPECT_FALSE(loud->SendMessage("NoSuchMethod", engine::Argument::None()));
    EXPECT_EQ(Take().back(), "Loud.int 4");
}

TEST_F(SceneFileTest, LoadedObjectsWakeAsTheirActiveAndEnabledStateSays) {
    ASSERT_TRUE(Load("keeper.json", "keeper"));
    // No frame has run yet, so there is no Start; waking and enabling already happen during the
    // load.
    EXPECT_EQ(Take(), (Strings{"Keeper.Awake", "Keeper.OnEnable"}));
    ASSERT_TRUE(Load("fields.json", "fields"));
    // The keeper goes; the sleeper (inactive, disabled) does not wake.
    EXPECT_EQ(Take(), (Strings{"Keeper.OnDisable", "Keeper.OnDestroy"}));
    EXPECT_EQ(world.scenes().activeName(), "fields");
}

// The file name comes without its extension and also serves as scene name and trace text. The
// order of the mentions does not matter, since each one is searched for on its own.
struct Refusal {
    const char* file;
    std::vector<const char*> mentions;  // pieces the error text must name
};

TEST_F(SceneFileTest, RefusesBadFilesAndKeepsTheCurrentScene) {
    // Each file breaks one rule. For example, 3000000000 is a whole number but above 2147483647,
    // the largest 32-bit int, and "#1G0000" contains a letter that is not a hexadecimal digit.
    const Refusal refusals[] = {
        {"unknown_type", {"object \"Root/Child\"", "unknown component type \"NoSuchType\""}},
        {"unknown_field", {"object \"Root/Child\"", "component \"FieldKinds\"", "unknown field \"nope\""}},
        {"unknown_key", {"object \"Root/Odd\"", "unknown key \"colour\""}},
        {"bad_int", {"object \"Root\"", "field \"count\"", "\"three\""}},
        {"int_out_of_range", {"object \"Root\"", "field \"count\"", "3000000000"}},
        {"bad_name", {"object \"Root\"", "name must be a text"}},
        {"bad_vector", {"object \"Root\"", "field \"v3\"", "[x, y, z]"}},
        {"bad_colour", {"object \"Root\"", "field \"tint\"", "#1G0000"}},
        {"bad_enum", {"object \"Root\"", "field \"moodByName\"", "Furious"}},
        {"bad_list_item", {"object \"Root\"", "field \"counts\"", "item 1"}},
        {"bad_ref", {"object \"Root\"", "field \"target\"", "no object \"Root/Missing\""}},
        {"wrong_ref_type", {"object \"Root\"", "field \"receiver\"", "wrong type"}},
        {"missing_component", {"object \"Root\"", "field \"receiver\"", "object \"Early\" has no component"}},
        {"missing_asset", {"object \"Root\"", "field \"note\"", "texts/none.txt"}},
        {"missing_prefab", {"object \"Root\"", "field \"template\"", "NoSuchPrefab"}},
        {"self_prefab", {"object \"Root\"", "field \"template\"", "prefab \"Loop\" contains itself"}},
        {"bad_event_method", {"object \"Root\"", "field \"onFire\"", "Jump"}},
        {"bad_event_target", {"object \"Root\"", "field \"onFire\"", "no object \"Nowhere\""}},
        {"bad_event_argument", {"object \"Root\"", "field \"onFire\"", "TakeInt"}},
    };
    ASSERT_TRUE(Load("keeper.json", "keeper"));
    GameObject* keeper = world.Find("Keeper");
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.file);
        // Clears the notes before each load, the keeper's waking among them, so that the check for
        // an empty list below speaks of this load alone.
        Take();
        engine::LogCapture log;
        const std::string file = std::string(refusal.file) + ".json";
        EXPECT_FALSE(Load("refusals/" + file, refusal.file));
        const engine::LogCapture::Line* error = nullptr;
        // Other parts may log errors of their own about the same failure. The loop goes on to the
        // end, so the last error from the SceneManager is the one examined.
        for (const auto& line : log.lines()) {
            if (line.level == engine::LogLevel::Error &&
                line.text.find("SceneManager") != std::string::npos) {
                error = &line;
            }
        }
        // Must stop the test here, because the lines below read through the pointer.
        ASSERT_NE(error, nullptr) << "no error logged";
        EXPECT_NE(error->text.find(file), std::string::npos) << error->text;
        for (const char* mention : refusal.mentions) {
            EXPECT_NE(error->text.find(mention), std::string::npos)
                << "missing " << mention << " in: " << error->text;
        }
        EXPECT_EQ(Take(), Strings{}) << "nothing of the refused scene ran";
        EXPECT_EQ(world.Find("Early"), nullptr);
        // The same address as before the refusals: the keeper was left in place, not removed and
        // loaded again.
        EXPECT_EQ(world.Find("Keeper"), keeper);
        // One root means that objects read before the error was met have not been left in the
        // world.
        EXPECT_EQ(world.roots().size(), 1u);
        EXPECT_EQ(world.scenes().activeName(), "keeper");
    }
    // The first frame of the whole test. The keeper gets its Start only now and each call only
    // once, so the refused loads neither advanced nor repeated its life cycle.
    Frames(1);
    EXPECT_EQ(Take(), (Strings{"Keeper.Start", "Keeper.Update", "Keeper.LateUpdate"}));
}

// A scene of one object "Root" whose FieldKinds component has the given fields.
std::string SceneWithFields(const std::string& fields) {
    // The text is pasted between the braces of the fields object, so it must be a bare list of
    // members such as "speed": 1. The closing brackets end, in order, the fields, the component,
    // its list, the object, its list and the scene.
    return R"({"objects": [{"name": "Root", "components": [{"type": "FieldKinds", "fields": {)" + fields +
           "}}]}]}";
}

// A chain of objects, each the only child of the one before.
std::string NestedChildren(int depth) {
    // Each level adds two levels of JSON, an object and its list of children, on top of the two of
    // the scene itself. A depth of 30 makes 62 and stays under the limit of 100; a depth of 20000
    // makes 40002.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

TEST_F(SceneFileTest, RefusesDeepNestingHugeNumbersAndValuesOutsideTheirSet) {
    // Each text is paired with pieces its error must contain. The numbers are valid JSON but do
    // not fit their target: 1e39 is above the largest float, about 3.4e38, and the layer
    // 4294967297 is 2^32 + 1, which would turn into 1 if cut to 32 bits. List items are counted
    // from 0, so the 5 in [0, 2, 5] is item 2.
    const std::pair<std::string, std::vector<std::string>> refusals[] = {
        {SceneWithFields(R"("counts": )" + std::string(100000, '[') + std::string(100000, ']')),
         {"nested deeper than 100 levels"}},
        {NestedChildren(20000), {"nested deeper than 100 levels"}},
        {SceneWithFields(R"("speed": 1e300)"), {"field \"speed\"", "range of a float", "1e+300"}},
        {SceneWithFields(R"("v3": [0, 1e39, 0])"), {"field \"v3\"", "[x, y, z]"}},
        {SceneWithFields(R"("tint": [0, 0, 1e39])"), {"field \"tint\""}},
        {SceneWithFields(R"("count": 1e30)"), {"field \"count\"", "1e+30"}},
        {SceneWithFields(R"("moodByNumber": 3)"), {"field \"moodByNumber\"", "0 to 2", "found 3"}},
        {SceneWithFields(R"("moodByNumber": -1)"), {"field \"moodByNumber\"", "found -1"}},
        {SceneWithFields(R"("moods": [0, 2, 5])"), {"field \"moods\"", "item 2", "found 5"}},
        {SceneWithFields(R"("moodByName": true)"), {"field \"moodByName\"", "a value name or a number"}},
        {SceneWithFields(R"("counts": {"a": 1})"), {"field \"counts\"", "expected a list"}},
        {SceneWithFields(R"("note": 5)"), {"field \"note\"", "{\"asset\": path}"}},
        {R"({"objects": [{"name": "Root", "scale": 1e300}]})", {"object \"Root\"", "scale"}},
        {R"({"objects": [{"name": "Root", "layer": 4294967297}]})", {"object \"Root\"", "layer"}},
    };
    ASSERT_TRUE(Load("keeper.json", "keeper"));
    for (const auto& [text, mentions] : refusals) {
        // Shortened because the first texts run to hundreds of thousands of characters.
        SCOPED_TRACE(text.substr(0, 80));
        engine::LogCapture log;
        // No such file exists: the second argument is only the name by which errors refer to the
        // text.
        EXPECT_FALSE(world.scenes().LoadText(text, "made.json", "made"));
        // Exactly one error is required, so the last line read next is the error itself. Stopping
        // here also keeps back() from being called on an empty list.
        ASSERT_EQ(log.ErrorCount(), 1);
        const std::string& error = log.lines().back().text;
        EXPECT_NE(error.find("made.json"), std::string::npos) << error;
        for (const std::string& mention : mentions)
            EXPECT_NE(error.find(mention), std::string::npos) << "missing " << mention << " in: " << error;
        EXPECT_EQ(world.scenes().activeName(), "keeper");
    }
    {
        // An empty asset path goes to the asset store, which refuses it; it is not taken for null.
        engine::LogCapture log;
        EXPECT_FALSE(
            world.scenes().LoadText(SceneWithFields(R"("note": {"asset": ""})"), "made.json", "made"));
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(log.lines().back().text.find("cannot load asset \"\""), std::string::npos);
    }
    // Within the limits the same shapes load.
    EXPECT_TRUE(world.scenes().LoadText(NestedChildren(30), "made.json", "made"));
    // Both values lie at the edge: 2 is the last number of the enum, and 3e38 is just below the
    // largest float.
    EXPECT_TRUE(
        world.scenes().LoadText(SceneWithFields(R"("moodByNumber": 2, "speed": 3e38)"), "made.json", "made"));
    // Null and an empty list are proper values, unlike the empty path and the object in place of a
    // list that were refused above.
    EXPECT_TRUE(
        world.scenes().LoadText(SceneWithFields(R"("note": null, "counts": [])"), "made.json", "made"));
}

TEST_F(SceneFileTest, TheReaderLimitsNestingOfObjectsMadeInCode) {
    nlohmann::json object = {{"name", "N"}};
    // Wraps the object built so far in a new parent, 200 times. The explicit array call makes a
    // list of one child, where plain braces could be taken for something else.
    for (int i = 0; i < 200; ++i) object = {{"name", "N"}, {"children", nlohmann::json::array({object})}};
    engine::SceneReader reader(world, "made in code", false);
    // The JSON is handed over as a finished value, so no text is parsed and the parser's depth
    // limit cannot help. The reader has to count the nesting of children by itself.
    EXPECT_FALSE(reader.ReadScene({{"objects", nlohmann::json::array({object})}}));
    EXPECT_NE(reader.error().find("children nested deeper than"), std::string::npos)
        << reader.error().substr(0, 300);
}

TEST_F(SceneFileTest, RefusesWhatIsNotASceneAtAll) {
    ASSERT_TRUE(Load("keeper.json", "keeper"));
    engine::LogCapture log;
    // Three failures at three stages: a file that cannot be opened, a text that is not JSON, and
    // valid JSON without the list of objects a scene needs. The log checks below follow the same
    // order.
    EXPECT_FALSE(world.scenes().LoadFileNow(DataDir() / "no_such_file.json", "none"));
    EXPECT_FALSE(Load("assets/texts/note.txt", "text"));
    EXPECT_FALSE(Load("assets/scenes/build.json", "list"));
    EXPECT_TRUE(log.Contains("no_such_file.json", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("not valid JSON", engine::LogLevel::Error));
    EXPECT_TRUE(log.Contains("{\"objects\": [...]}", engine::LogLevel::Error));
    EXPECT_NE(world.Find("Keeper"), nullptr);
}

TEST_F(SceneFileTest, PrefabTemplatesAreReadOnceAndNeverWake) {
    engine::PrefabLibrary& prefabs = world.prefabs();
    GameObject* crate = prefabs.Get("Crate");
    ASSERT_NE(crate, nullptr);
    // The second request returns the same address, so the template was kept and not read anew.
    EXPECT_EQ(prefabs.Get("Crate"), crate);
    EXPECT_TRUE(crate->isAsset());
    EXPECT_FALSE(crate->activeInHierarchy());
    // The template's own flag stays on. Only its state in the hierarchy is off, and that is what
    // keeps its components from waking.
    EXPECT_TRUE(crate->activeSelf());
    EXPECT_EQ(Take(), Strings{});
    EXPECT_EQ(world.Find("Crate"), nullptr);
    // Templates are not counted among the world's objects, nor does the world find them by name.
    EXPECT_EQ(world.objectCount(), 0u);
    // Inside a template, references point inside the template.
    const FieldKinds& fields = *crate->GetComponent<FieldKinds>();
    EXPECT_EQ(fields.target.get(), &crate->transform().Find("Lid")->gameObject());
    // A template naming another loads it too.
    GameObject* outer = prefabs.Get("Outer");
    ASSERT_NE(outer, nullptr);
    // Loading Outer reuses the Crate already in the library, so the reference holds the address
    // obtained at the start of the test.
    EXPECT_EQ(outer->GetComponent<FieldKinds>()->templateRef.get(), crate);

    engine::LogCapture log;
    std::string error;
    // This form hands the reason to the caller through the string, while the form without it is
    // checked through the log.
    EXPECT_EQ(prefabs.Get("Loop", error), nullptr);
    EXPECT_NE(error.find("contains itself"), std::string::npos) << error;
    EXPECT_EQ(prefabs.Get("Nothing"), nullptr);
    EXPECT_TRUE(log.Contains("prefabs/Nothing.json", engine::LogLevel::Error));
    // Destroying a template is refused with an error.
    engine::Destroy(*crate);
    EXPECT_TRUE(log.Contains("template", engine::LogLevel::Error));
    // Destroying normally takes effect during a frame, so one has to pass before the template can
    // be said to have survived.
    Frames(1);
    EXPECT_EQ(prefabs.Get("Crate"), crate);
}

}  // namespace
}  // namespace scenetest
