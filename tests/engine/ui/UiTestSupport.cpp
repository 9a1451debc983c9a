/*
 * Turns inline JSON into a running scene and drives it with pointer events. CanvasScene builds the
 * text, Load writes it to a temporary file and loads that into the world, and Object then finds
 * things in it. Down, Move and Up queue one input event and step the world once. Probe methods
 * append to one process-wide list, which the fixture clears at construction and Take empties.
 */
#include "tests/engine/ui/UiTestSupport.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace uitest {
namespace {
// Runs during static initialisation, so the type name is known before any scene names "UiProbe".
const bool registered = engine::Register<UiProbe>("UiProbe")
                            .Method("Hit", &UiProbe::Hit)
                            .Method("Say", &UiProbe::Say)
                            .Method("Value", &UiProbe::Value)
                            .Method("Flag", &UiProbe::Flag);
}  // namespace

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void UiProbe::Value(float value) {
    // Default stream formatting drops trailing zeros, so -20.0f becomes "Value:-20";
    // std::to_string would give "-20.000000".
    std::ostringstream text;
    text << "Value:" << value;
    Calls().push_back(text.str());
}

std::string CanvasScene(const std::string& children, const std::string& more) {
    return R"({"objects": [
      {"name": "Canvas", "components": [
        {"type": "RectTransform"},
        {"type": "Canvas"},
        {"type": "CanvasScaler", "fields": {"uiScaleMode": "ConstantPixelSize", "scaleFactor": 1}}],
       "children": [)" +
           children + R"(]},
      {"name": "Probe", "components": [{"type": "UiProbe"}]})" +
           (more.empty() ? "" : "," + more) + "]}";
}

UiTest::UiTest() {
    world.MakeCurrent();
    world.AddModule(input);
    world.AddModule(events);
    // The list outlives each test, so leftovers from an earlier one are dropped here.
    Calls().clear();
}

UiTest::~UiTest() {
    world.RemoveModule(events);
    world.RemoveModule(input);
}

bool UiTest::Load(const std::string& json) {
    const auto file = folder_.path() / ("scene" + std::to_string(++scenes_) + ".json");
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // loaded.
    std::ofstream(file) << json;
    engine::LogCapture log;
    const bool loaded = world.scenes().LoadFileNow(file, "UiTest");
    if (!loaded) {
        std::string lines;
        for (const auto& line : log.lines()) lines += line.text + "\n";
        ADD_FAILURE() << "scene did not load:\n" << lines;
    }
    return loaded;
}

engine::GameObject* UiTest::Object(std::string_view path) {
    // For "Canvas/Panel/Button" the root name is "Canvas" and Find gets "Panel/Button". A
    // same-named root without that child is passed over and the search goes on.
    const size_t slash = path.find('/');
    engine::GameObject* object = nullptr;
    for (engine::GameObject* root : world.roots()) {
        if (root->name() != path.substr(0, slash)) continue;
        if (slash == std::string_view::npos) {
            object = root;
        } else if (engine::Transform* found = root->transform().Find(path.substr(slash + 1))) {
            object = &found->gameObject();
        }
        if (object) break;
    }
    if (!object) ADD_FAILURE() << "no object " << path;
    return object;
}

void UiTest::Frame(int count) {
    for (int i = 0; i < count; ++i) world.Frame(1 / 60.0f);
}

void UiTest::Down(float x, float y) {
    engine::Input::Push({engine::InputEvent::Kind::PointerDown, {x, y}, engine::KeyCode::None});
    Frame();
}

void UiTest::Move(float x, float y) {
    engine::Input::Push({engine::InputEvent::Kind::PointerMove, {x, y}, engine::KeyCode::None});
    Frame();
}

void UiTest::Up(float x, float y) {
    engine::Input::Push({engine::InputEvent::Kind::PointerUp, {x, y}, engine::KeyCode::None});
    Frame();
}

std::vector<std::string> UiTest::Take() {
    std::vector<std::string> taken;
    taken.swap(Calls());
    return taken;
}

}  // namespace uitest
