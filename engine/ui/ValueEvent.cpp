/*
 * Passes a raised value to scene bindings that have no argument but name a method taking that
 * kind, and leaves other bindings to EventList's own rules. TakesValue decides this both on
 * reading and on raising, so what was checked is what gets called.
 */
#include "engine/ui/ValueEvent.h"

#include <nlohmann/json.hpp>

#include "engine/reflect/Registry.h"

namespace engine::detail {
namespace {

// A binding with no argument of its own, to a method that takes the raised value.
bool TakesValue(const EventList::Binding& binding, ArgumentKind valueKind) {
    if (binding.argument.kind != ArgumentKind::None) return false;
    // An unknown component type or method gives false, which leaves the binding to
    // EventList::Check when it is read.
    const TypeInfo* type = Registry::Find(binding.component);
    const MethodInfo* method = type ? type->FindMethod(binding.method) : nullptr;
    return method && method->argument == valueKind;
}

}  // namespace

std::optional<std::string> ReadValueBindings(std::vector<EventList::Binding>& bindings,
                                             const nlohmann::json& j, ReadContext& ctx,
                                             ArgumentKind valueKind) {
    return EventList::ReadBindings(
        bindings, j, ctx,
        [valueKind](const GameObject& target,
                    const EventList::Binding& binding) -> std::optional<std::string> {
            if (!TakesValue(binding, valueKind)) return EventList::Check(target, binding);
            // The method and its argument kind have matched by now; the target's component remains
            // to be checked.
            if (target.GetComponent(binding.component)) return std::nullopt;
            return "object \"" + target.name() + "\" has no component \"" + binding.component + "\"";
        });
}

void CallValueBindings(const std::vector<EventList::Binding>& bindings, const Argument& value) {
    // Handlers may change the list: walk a fixed count by index.
    const size_t count = bindings.size();
    for (size_t i = 0; i < count && i < bindings.size(); ++i) {
        // Filling in the value changes this copy alone, so the stored binding still has no
        // argument at the next raise.
        EventList::Binding binding = bindings[i];
        if (TakesValue(binding, value.kind)) binding.argument = value;
        EventList::Call(binding);
    }
}

}  // namespace engine::detail
