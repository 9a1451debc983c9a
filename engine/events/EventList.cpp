/*
 * Turns a scene file's list of calls into bindings and raises them by name through the reflected
 * types. Reading has two stages: ReadBindings parses the texts and argument of each entry at once,
 * then queues a step that finds the target object, checks the binding and fills in its target.
 * Invoke runs the bindings first and the code listeners after them, and Call looks up the
 * component and method anew each time.
 */
#include "engine/events/EventList.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

namespace engine {
namespace {
constexpr std::string_view kObjectTarget = "GameObject";

// A method without a parameter accepts a binding with any argument. The number rule goes one way:
// an Int argument fits a Float parameter, but a Float argument does not fit an Int one.
bool ArgumentFits(ArgumentKind wanted, const Argument& given) {
    if (wanted == ArgumentKind::None) return true;
    if (wanted == given.kind) return true;
    // Whole numbers may feed float parameters.
    return wanted == ArgumentKind::Float && given.kind == ArgumentKind::Int;
}
}  // namespace

// Goes from the type to the method, the argument and last the target's own component, and returns
// the text of the first failure; nullopt means the binding fits.
std::optional<std::string> EventList::Check(const GameObject& target, const Binding& binding) {
    if (binding.component == kObjectTarget) {
        if (binding.method == "SetActive" && binding.argument.kind == ArgumentKind::Bool) return std::nullopt;
        return "GameObject has no method \"" + binding.method + "\" taking this argument";
    }
    const TypeInfo* type = Registry::Find(binding.component);
    if (!type) return "unknown component type \"" + binding.component + "\"";
    const MethodInfo* method = type->FindMethod(binding.method);
    if (!method) return "\"" + binding.component + "\" has no method \"" + binding.method + "\"";
    if (!ArgumentFits(method->argument, binding.argument)) {
        return "method \"" + binding.method + "\" takes another kind of argument than " +
               binding.argument.ToString();
    }
    if (!target.GetComponent(binding.component)) {
        return "object \"" + target.name() + "\" has no component \"" + binding.component + "\"";
    }
    return std::nullopt;
}

bool EventList::Call(const Binding& binding) {
    GameObject* target = binding.target.get();
    if (!target) return false;
    if (binding.component == kObjectTarget) {
        // Bindings added from code were not checked when read: only SetActive exists on an object.
        if (binding.method != "SetActive") {
            Log::Error("Event: \"" + target->name() + "\" has no GameObject." + binding.method);
            return false;
        }
        target->SetActive(binding.argument.boolValue);
        return true;
    }
    Component* component = target->GetComponent(binding.component);
    // A missing component, a component without type information and an unknown method all give
    // null here and share the error below.
    const MethodInfo* method =
        component && component->type() ? component->type()->FindMethod(binding.method) : nullptr;
    if (!method) {
        Log::Error("Event: \"" + target->name() + "\" has no " + binding.component + "." + binding.method);
        return false;
    }
    method->call(*component, binding.argument);
    return true;
}

void EventList::Invoke() const {
    // Handlers may change the list (a listener added while raising runs next time).
    const size_t bindingCount = bindings_.size();
    for (size_t i = 0; i < bindingCount && i < bindings_.size(); ++i) {
        // Call gets a copy, because a handler that adds a binding may make the vector move its
        // elements while this one is in use.
        const Binding binding = bindings_[i];
        Call(binding);
    }
    // Counted after the bindings ran, so a listener added by a binding still runs in this raise,
    // while one added by a listener waits for the next.
    const size_t listenerCount = listeners_.size();
    for (size_t i = 0; i < listenerCount && i < listeners_.size(); ++i) {
        // The copy keeps the function alive if it clears the listeners while running.
        auto listener = listeners_[i];
        listener();
    }
}

std::optional<std::string> EventList::ReadBindings(std::vector<Binding>& bindings, const nlohmann::json& j,
                                                   ReadContext& ctx, BindingCheck check) {
    if (!j.is_array()) return detail::Mismatch("a list of calls", j);
    bindings.clear();
    // Sized once, up front: the queued steps below keep references to these elements, so the
    // vector must neither grow nor go away before they have run.
    bindings.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& entry = j[i];
        const std::string where = "call " + std::to_string(i) + ": ";
        if (!entry.is_object())
            return where + *detail::Mismatch("{target, component, method, argument}", entry);
        // Refusing unknown keys makes a misspelled "argument" an error instead of a call that
        // quietly goes without one.
        for (const auto& [key, value] : entry.items()) {
            if (key != "target" && key != "component" && key != "method" && key != "argument") {
                return where + "unknown key \"" + key + "\"";
            }
        }
        if (!entry.contains("target") || !entry["target"].is_string())
            return where + "needs a target object path";
        if (!entry.contains("component") || !entry["component"].is_string())
            return where + "needs a component";
        if (!entry.contains("method") || !entry["method"].is_string()) return where + "needs a method";
        Binding& binding = bindings[i];
        binding.component = entry["component"].get<std::string>();
        binding.method = entry["method"].get<std::string>();
        // A missing argument is read just like an explicit null.
        auto argument = Argument::FromJson(entry.value("argument", nlohmann::json()));
        if (!argument)
            return where + "the argument must be a number (within an int or a float), a bool, a text or null";
        binding.argument = *argument;
        const std::string path = entry["target"].get<std::string>();
        // The path, the error prefix and the check are copied because this function has returned
        // by the time the step runs.
        ctx.Later([&binding, path, where, check](Resolver& resolver) -> std::optional<std::string> {
            GameObject* target = resolver.FindObject(path);
            if (!target) return where + "no object \"" + path + "\" in the scene";
            if (auto error = check(*target, binding)) return where + *error;
            // Set only after the check has passed, so a refused binding does not get its target.
            binding.target = target;
            return std::nullopt;
        });
    }
    return std::nullopt;
}

std::optional<std::string> FieldTraits<EventList>::Read(EventList& v, const nlohmann::json& j,
                                                        ReadContext& ctx) {
    return EventList::ReadBindings(v.bindings_, j, ctx, &EventList::Check);
}

void FieldTraits<EventList>::Copy(const EventList& from, EventList& to, const RemapTable& remap) {
    // Copies the targets as they are; the loop then remaps each one in place, as both source and
    // destination. Listeners already on the receiving list stay.
    to.bindings_ = from.bindings_;
    for (EventList::Binding& binding : to.bindings_) {
        FieldTraits<Ref<GameObject>>::Copy(binding.target, binding.target, remap);
    }
}

}  // namespace engine
