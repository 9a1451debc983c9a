// The engine's component types as the tests' main registers them through RegisterEngineTypes() (this
// program links the engine alone): every type by name, and a second registration that changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"

namespace {

const char* const kEngineTypes[] = {
    "Transform",      "DebugLog",    "DelayedEvent",    "TweenAnimation", "Camera",
    "CameraWipe",     "Light",       "LineRenderer",    "MeshRenderer",   "ParticleSystem",
    "RenderSettings", "Collider",    "BoxCollider",     "SphereCollider", "CapsuleCollider",
    "MeshCollider",   "Rigidbody",   "AudioSource",     "RectTransform",  "Canvas",
    "CanvasScaler",   "CanvasGroup", "GridLayoutGroup", "Graphic",        "Image",
    "RawImage",       "Text",        "Selectable",      "Button",         "Slider",
    "Toggle",
};

TEST(RegisteredTypes, EveryEngineComponentIsRegisteredAndMadeByName) {
    for (const char* name : kEngineTypes) {
        SCOPED_TRACE(name);
        const engine::TypeInfo* info = engine::Registry::Find(name);
        ASSERT_NE(info, nullptr) << "not registered";
        EXPECT_EQ(info->name, name);
        EXPECT_EQ(engine::Registry::Find(info->type), info);
        // Concrete types are made by name and carry their type; abstract bases have no maker.
        if (info->create) {
            auto component = engine::Registry::Create(name);
            ASSERT_NE(component, nullptr);
            EXPECT_EQ(component->type(), info);
        }
    }
    // Bases resolve whatever order the types were registered in.
    EXPECT_TRUE(engine::Registry::Find("Button")->IsA(*engine::Registry::Find("Selectable")));
    EXPECT_TRUE(engine::Registry::Find("RectTransform")->IsA(*engine::Registry::Find("Transform")));
    EXPECT_TRUE(engine::Registry::Find("MeshCollider")->IsA(*engine::Registry::Find("Collider")));
    EXPECT_NE(engine::Registry::Find("Text")->FindField("color"), nullptr);  // from Graphic
}

TEST(RegisteredTypes, RegisteringTheEngineAgainChangesNothing) {
    std::vector<const engine::TypeInfo*> before = engine::Registry::All();
    std::vector<size_t> fieldCounts;
    for (const engine::TypeInfo* info : before) fieldCounts.push_back(info->fields.size());
    engine::LogCapture log;
    engine::RegisterEngineTypes();
    EXPECT_EQ(log.ErrorCount(), 0);
    const std::vector<const engine::TypeInfo*> after = engine::Registry::All();
    ASSERT_EQ(after, before);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i]->fields.size(), fieldCounts[i]) << after[i]->name;
}

}  // namespace
