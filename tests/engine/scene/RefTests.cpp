// Ref<T>: valid through the frame of a Destroy, empty once the target is really gone; to objects, to
// components and through base types.
#include <gtest/gtest.h>

#include "tests/engine/scene/SceneTestSupport.h"

namespace scenetest {
namespace {

using engine::Component;
using engine::GameObject;
using engine::Ref;

class RefTest : public WorldTest {};

TEST_F(RefTest, EmptyOnlyOnceTheTargetIsReallyDestroyed) {
    GameObject& object = Make("Target");
    Recorder& recorder = object.AddComponent<Recorder>();
    Ref<GameObject> objectRef = object;
    Ref<Recorder> componentRef = recorder;
    // A copy follows the target, not the handle it was made from, so it must turn empty together
    // with it.
    const Ref<GameObject> copied = objectRef;
    EXPECT_EQ(objectRef.get(), &object);
    EXPECT_EQ(componentRef->gameObject().name(), "Target");
    EXPECT_TRUE(objectRef == copied);

    engine::Destroy(object);
    EXPECT_TRUE(objectRef) << "valid for the rest of the frame";
    EXPECT_TRUE(componentRef);
    // During the rest of the frame the handle still counts as filled, so this flag is what tells a
    // doomed object from a living one.
    EXPECT_TRUE(objectRef->destroyPending());
    Frames(1);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(copied);
    // An emptied handle equals nullptr and hands out null, never the old address.
    EXPECT_TRUE(objectRef == nullptr);
    EXPECT_EQ(componentRef.get(), nullptr);

    // New objects made afterwards (perhaps at the same address) do not revive the handle.
    for (int i = 0; i < 20; ++i) Make("Target").AddComponent<Recorder>();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
}

TEST_F(RefTest, DestroyingAComponentKeepsTheObjectRef) {
    GameObject& object = Make("Holder");
    Ref<GameObject> objectRef = object;
    Ref<Recorder> componentRef = object.AddComponent<Recorder>();
    engine::Destroy(*componentRef);
    Frames(1);
    EXPECT_FALSE(componentRef);
    EXPECT_TRUE(objectRef);
}

TEST_F(RefTest, ChildrenRefsEmptyWithTheirParent) {
    GameObject& parent = Make("Parent");
    GameObject& child = Make("Child", &parent.transform());
    // Refers to a component two steps away from the destroyed object: neither the child nor its
    // transform is destroyed directly.
    Ref<engine::Transform> childTransform = child.transform();
    engine::Destroy(parent);
    Frames(1);
    EXPECT_FALSE(childTransform);
}

TEST_F(RefTest, ConvertsToABaseType) {
    Recorder& recorder = Make("A").AddComponent<Recorder>();
    const Ref<Recorder> derived = recorder;
    const Ref<Component> base = derived;
    const Ref<engine::Object> object = base;
    EXPECT_EQ(base.get(), &recorder);
    EXPECT_EQ(object.get(), &recorder);
    Ref<Component> reset = base;
    // Clears this handle alone; neither the target nor the handle it was copied from changes.
    reset.Reset();
    EXPECT_FALSE(reset);
    EXPECT_TRUE(base);
    const Ref<Recorder> none;
    // Converting an empty handle must give an empty one.
    const Ref<Component> fromNone = none;
    EXPECT_FALSE(fromNone);
    // The handles converted to base types must notice the end of the target just as the original
    // type's handle would.
    engine::Destroy(recorder);
    Frames(1);
    EXPECT_FALSE(base);
    EXPECT_FALSE(object);
}

}  // namespace
}  // namespace scenetest
