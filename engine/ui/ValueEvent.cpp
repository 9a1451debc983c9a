#include "engine/ui/ValueEvent.h"

#include "engine/reflect/Registry.h"

namespace engine::detail {
namespace {

// A binding with no argument of its own, to a method that takes the raised value.
bool TakesValue(const EventList::Binding& binding, ArgumentKind valueKind) {
    if (binding.argument.kind != ArgumentKind::None) return false;
    const TypeInfo* type = Registry::Find(binding.component);
    const MethodInfo* method = type ? type->FindMethod(binding.method) : nullptr;
    return method && method->argument == valueKind;
}

}  // namespace

std::optional<std::string> ReadValueBindings(std::vector<EventList::Binding>& bindings,
                                             const nlohmann::json& j, ReadContext& ctx,
                                             ArgumentKind valueKind) {
    if (!j.is_array()) return Mismatch("a list of calls", j);
    bindings.clear();
    bindings.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const nlohmann::json& entry = j[i];
        const std::string where = "call " + std::to_string(i) + ": ";
        if (!entry.is_object()) return where + *Mismatch("{target, component, method, argument}", entry);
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
        EventList::Binding& binding = bindings[i];
        binding.component = entry["component"].get<std::string>();
        binding.method = entry["method"].get<std::string>();
        auto argument = Argument::FromJson(entry.value("argument", nlohmann::json()));
        if (!argument) return where + "the argument must be a number, a bool, a text or null";
        binding.argument = *argument;
        const std::string path = entry["target"].get<std::string>();
        ctx.Later([&binding, path, where, valueKind](Resolver& resolver) -> std::optional<std::string> {
            GameObject* target = resolver.FindObject(path);
            if (!target) return where + "no object \"" + path + "\" in the scene";
            if (TakesValue(binding, valueKind)) {
                if (!target->GetComponent(binding.component)) {
                    return where + "object \"" + target->name() + "\" has no component \"" +
                           binding.component + "\"";
                }
            } else if (auto error = EventList::Check(*target, binding)) {
                return where + *error;
            }
            binding.target = target;
            return std::nullopt;
        });
    }
    return std::nullopt;
}

void CallValueBindings(const std::vector<EventList::Binding>& bindings, const Argument& value) {
    // Handlers may change the list: walk a fixed count by index.
    const size_t count = bindings.size();
    for (size_t i = 0; i < count && i < bindings.size(); ++i) {
        EventList::Binding binding = bindings[i];
        if (TakesValue(binding, value.kind)) binding.argument = value;
        EventList::Call(binding);
    }
}

}  // namespace engine::detail
