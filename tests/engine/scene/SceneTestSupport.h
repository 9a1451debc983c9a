// Shared pieces of the scene tests: a fresh running world per test, a component that records its
// lifecycle calls, and the fixture folders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace scenetest {

// Every call noted by a Recorder (or by a test) lands here, as "label.What".
std::vector<std::string>& Calls();
void Note(std::string_view label, std::string_view what);

// Notes each lifecycle call under its label (the object's name when the label is empty).
class Recorder : public engine::Component {
public:
    std::string label;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(std::string_view what) const;
};

// tests/engine/scene/data, and the asset folder used by scene-manager and prefab tests.
std::filesystem::path DataDir();
std::filesystem::path AssetDir();

// Points the asset folder somewhere for the scope and puts the previous one back.
class AssetRootScope {
public:
    explicit AssetRootScope(std::filesystem::path root) : previous_(engine::Assets::Root()) {
        engine::Assets::SetRoot(std::move(root));
    }
    ~AssetRootScope() { engine::Assets::SetRoot(previous_); }
    AssetRootScope(const AssetRootScope&) = delete;
    AssetRootScope& operator=(const AssetRootScope&) = delete;

private:
    std::filesystem::path previous_;
};

// A running world with a fresh clock and an empty call list.
class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        world.MakeCurrent();
        Calls().clear();
    }

    void Frames(int count = 1, float seconds = 1 / 60.0f) {
        for (int i = 0; i < count; ++i) world.Frame(seconds);
    }
    // Calls noted since the last Take, and clears the list.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(Calls());
        return taken;
    }
    engine::GameObject& Make(std::string name, engine::Transform* parent = nullptr) {
        return world.CreateObject(std::move(name), parent);
    }

    engine::World world;
};

using Strings = std::vector<std::string>;

}  // namespace scenetest
