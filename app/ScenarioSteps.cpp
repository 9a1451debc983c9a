/*
 * Holds the table from a step's name to the function that carries it out, along with the built-in
 * functions. RegisterScenarioSteps has to fill the table first; the scenario reader then uses Find
 * to refuse unknown names, and the runner uses it to run each step when due. A handler gets the
 * step's JSON and the running session, acts on the world or on the engine's global state, and
 * returns an error text if it could not.
 */
#include "app/ScenarioSteps.h"

#include <map>

#include "app/GameSession.h"
#include "engine/core/Trace.h"
#include "engine/json/JsonCheck.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Argument.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace app {
namespace {

// A static inside a function is made on first use, so registering works however early it is
// called. std::less<> lets Find search by string_view without building a string.
std::map<std::string, ScenarioSteps::Handler, std::less<>>& Handlers() {
    static std::map<std::string, ScenarioSteps::Handler, std::less<>> handlers;
    return handlers;
}

// A missing field and one of another kind both give an empty text. The contains test must come
// first, as indexing a const object by a missing key is not allowed.
std::string Text(const nlohmann::json& step, const char* key) {
    return step.contains(key) && step[key].is_string() ? step[key].get<std::string>() : std::string();
}

// {"do": "call", "object": "Path", "component": "Type", "method": "Name", "argument": value}
std::optional<std::string> Call(const nlohmann::json& step, GameSession& session) {
    const std::string path = Text(step, "object");
    engine::GameObject* object = session.world().Find(path);
    if (!object) return "no active object \"" + path + "\"";
    // A step without "argument" passes null on to the method.
    auto argument = engine::Argument::FromJson(step.value("argument", nlohmann::json()));
    if (!argument) return std::string("the argument must be a number, a bool, a text or null");
    const std::string componentName = Text(step, "component");
    // With no component named, the object is sent a message, and the step fails only if no
    // component takes it. With one named, only that component's type is searched for the method.
    if (componentName.empty()) {
        if (!object->SendMessage(Text(step, "method"), *argument))
            return "no component of \"" + path + "\" has that method";
        return std::nullopt;
    }
    engine::Component* component = object->GetComponent(componentName);
    if (!component) return "\"" + path + "\" has no component \"" + componentName + "\"";
    const engine::MethodInfo* method = component->type()->FindMethod(Text(step, "method"));
    if (!method) return "\"" + componentName + "\" has no method \"" + Text(step, "method") + "\"";
    method->call(*component, *argument);
    return std::nullopt;
}

// {"do": "androidMessage", "object": "AdsManager", "method": "OnAdsDismissed", "message": "..."}: a message
// from the Android side, queued and delivered by the coming frame as the phone's would be.
std::optional<std::string> AndroidMessage(const nlohmann::json& step, GameSession&) {
    // The receiver is not looked up here, so a wrong object name does not fail the step. A missing
    // message is sent as an empty text.
    const std::string object = Text(step, "object");
    const std::string method = Text(step, "method");
    if (object.empty() || method.empty()) return std::string("androidMessage needs an object and a method");
    if (step.contains("message") && !step["message"].is_string())
        return std::string("androidMessage's message must be a text");
    engine::AndroidMessages::Send(object, method, Text(step, "message"));
    return std::nullopt;
}

// {"do": "loadScene", "scene": "Name"}
std::optional<std::string> LoadScene(const nlohmann::json& step, GameSession& session) {
    // Only places a request: the step counts as done whatever becomes of the load.
    session.world().scenes().Request(Text(step, "scene"));
    return std::nullopt;
}

// {"do": "timeScale", "value": 0}
std::optional<std::string> TimeScale(const nlohmann::json& step, GameSession&) {
    float scale = 0;
    // A scale of 0 is allowed. The runner times steps and the stop by the unscaled clock, so both
    // still come while game time stands still.
    if (engine::ReadRequiredJsonField(step, "value", scale) || scale < 0)
        return std::string("timeScale needs a number value of 0 or more");
    engine::Time::SetTimeScale(scale);
    return std::nullopt;
}

// {"do": "note", "text": "..."}: a line of the scenario's own in the trace.
std::optional<std::string> Note(const nlohmann::json& step, GameSession&) {
    // The note passes through the trace sink like any other line, so a scenario can end itself
    // with a note that contains its "when" text.
    engine::Trace::Write("note", Text(step, "text"));
    return std::nullopt;
}

// {"do": "pause"} / {"do": "resume"}: the app goes to the background and back.
std::optional<std::string> Pause(const nlohmann::json&, GameSession& session) {
    // The runner goes on calling Frame while paused, so a later "resume" step still gets its turn.
    session.world().Pause(true);
    return std::nullopt;
}
std::optional<std::string> Resume(const nlohmann::json&, GameSession& session) {
    session.world().Pause(false);
    return std::nullopt;
}

}  // namespace

// Declared outside the unnamed namespace, because inside it they would be separate functions local
// to this file and would not link.
void RegisterInputSteps();
void RegisterUiSteps();

void RegisterScenarioSteps() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    ScenarioSteps::Register("call", Call);
    ScenarioSteps::Register("loadScene", LoadScene);
    ScenarioSteps::Register("androidMessage", AndroidMessage);
    ScenarioSteps::Register("timeScale", TimeScale);
    ScenarioSteps::Register("note", Note);
    ScenarioSteps::Register("pause", Pause);
    ScenarioSteps::Register("resume", Resume);
    RegisterInputSteps();
    RegisterUiSteps();
}

// Registering a name again replaces its handler.
void ScenarioSteps::Register(std::string kind, Handler handler) {
    Handlers()[std::move(kind)] = std::move(handler);
}

// The pointer stays good when more kinds are registered, because a std::map does not move its
// entries.
const ScenarioSteps::Handler* ScenarioSteps::Find(std::string_view kind) {
    auto& handlers = Handlers();
    auto it = handlers.find(kind);
    return it == handlers.end() ? nullptr : &it->second;
}

}  // namespace app
