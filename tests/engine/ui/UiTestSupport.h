// Shared pieces of the interface tests: a running world with input and the event system, scenes
// written inline, pointer taps in screen pixels, and a probe component that notes the calls it gets.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"

namespace uitest {

// Every call a probe gets, as "Hit", "Say:text", "Value:-20", "Flag:true", "rawDown".
std::vector<std::string>& Calls();

class UiProbe : public engine::Component {
public:
    void Hit() { Calls().push_back("Hit"); }
    void Say(const std::string& text) { Calls().push_back("Say:" + text); }
    void Value(float value);
    void Flag(bool value) { Calls().push_back(value ? "Flag:true" : "Flag:false"); }
    // What gameplay reads: the raw pointer.
    void Update() override {
        if (engine::Input::GetMouseButtonDown(0)) Calls().push_back("rawDown");
        if (engine::Input::GetMouseButtonUp(0)) Calls().push_back("rawUp");
    }
};

// A canvas of 720 × 1280 units on a 720 × 1280 screen (scale 1, centre at (360, 640)) holding `children`
// (JSON objects joined by commas), followed by `more` root objects; a probe object "Probe" is always there.
std::string CanvasScene(const std::string& children, const std::string& more = "");

class UiTest : public ::testing::Test {
protected:
    UiTest();
    ~UiTest() override;

    // Loads a scene from JSON text; false (with the reason in the failure) when it does not load.
    bool Load(const std::string& json);
    // An object by path from a root, active or not; nullptr (and a failure) when there is none.
    engine::GameObject* Object(std::string_view path);
    // A component of such an object, or nullptr (and a failure).
    template <class T>
    T* Get(std::string_view path) {
        engine::GameObject* object = Object(path);
        T* component = object ? object->GetComponent<T>() : nullptr;
        if (object && !component) ADD_FAILURE() << "no such component on " << path;
        return component;
    }

    void Frame(int count = 1);
    // Pointer steps in screen pixels; each runs one frame.
    void Down(float x, float y);
    void Move(float x, float y);
    void Up(float x, float y);
    void Tap(float x, float y) {
        Down(x, y);
        Up(x, y);
    }
    // Calls since the last Take, and clears them.
    std::vector<std::string> Take();

    engine::InputModule input;
    engine::EventSystem events;
    engine::World world;

private:
    engine::TemporaryFolder folder_{"chainshot-ui"};
    int scenes_ = 0;
};

using Strings = std::vector<std::string>;

}  // namespace uitest
