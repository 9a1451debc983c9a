// Component types the scene-file, copy and scene-manager tests put in their fixtures: one field of every
// kind, and a receiver of bound calls of every argument kind.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Math.h"
#include "engine/events/EventList.h"
#include "engine/reflect/FieldTraits.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace scenetest {

enum class Mood { Calm, Angry, Sleepy };

// Notes every bound call it receives as "<who>.<call> <argument>".
class Receiver : public engine::Component {
public:
    std::string who = "Receiver";

    void Ping() { scenetest::Note(who, "Ping"); }
    void TakeInt(int v) { scenetest::Note(who, "int " + std::to_string(v)); }
    void TakeFloat(float v) { scenetest::Note(who, "float " + engine::Argument::Float(v).ToString()); }
    void TakeBool(bool v) { scenetest::Note(who, v ? "bool true" : "bool false"); }
    void TakeText(const std::string& v) { scenetest::Note(who, "text " + v); }
    void TakeTextCopy(std::string v) { scenetest::Note(who, "text copy " + v); }
};

// A receiver registered with Receiver as its base: inherits its fields and methods.
class LoudReceiver : public Receiver {
public:
    int volume = 0;
};

// One field of each kind a scene file can set.
class FieldKinds : public engine::Component {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string text;
    engine::Vector2 v2{0};
    engine::Vector3 v3{0};
    engine::Vector4 v4{0};
    engine::Color tint, hexTint, hexAlpha, rgb;
    Mood moodByNumber = Mood::Calm;
    Mood moodByName = Mood::Calm;
    std::vector<int> counts;
    std::vector<std::string> words;
    std::vector<engine::Vector3> points;
    std::vector<engine::Color> colors;
    std::vector<Mood> moods;
    engine::Ref<engine::GameObject> target;
    engine::Ref<Receiver> receiver;        // picked by the field's type
    engine::Ref<engine::Component> named;  // picked by a "component" key
    engine::Ref<engine::Transform> place;
    std::vector<engine::Ref<engine::GameObject>> targets;
    std::shared_ptr<engine::TextAsset> note;
    std::shared_ptr<engine::TextAsset> noNote;
    engine::Ref<engine::GameObject> templateRef;
    engine::EventList onFire;
};

}  // namespace scenetest

template <>
struct engine::EnumNames<scenetest::Mood> {
    static constexpr std::string_view names[] = {"Calm", "Angry", "Sleepy"};
};
