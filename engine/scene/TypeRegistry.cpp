/*
 * Keeps one table of component types for the whole program, looked up by name or by C++ type.
 * Registry::Add returns an entry for the caller to fill in; searches for fields, methods and
 * ancestry then walk from a type through Base() until no registered base is left. Entries are
 * never removed, so a TypeInfo pointer stays good while the table lives.
 */
#include "engine/scene/TypeRegistry.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"

namespace engine {
namespace {

struct RegistryState {
    // Each TypeInfo is held through a pointer, so its address holds as the table grows;
    // std::less<> lets a string_view be looked up without building a string.
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

RegistryState& State() {
    // Built on first use, so types may register from static initialisers in any order.
    static RegistryState state;
    return state;
}

}  // namespace

const TypeInfo* TypeInfo::Base() const {
    if (!baseType) return nullptr;
    const TypeInfo* found = Registry::Find(*baseType);
    if (!found) Log::Error("Registry: the base type of \"" + name + "\" is not registered");
    return found;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (const FieldInfo& field : t->fields) {
            // Points into the type's own field list, so adding a field later may leave it
            // dangling.
            if (field.name == fieldName) return &field;
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (const MethodInfo& method : t->methods) {
            if (method.name == methodName) return &method;
        }
    }
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        if (t == &other) return true;
    }
    return false;
}

void TypeInfo::CopyFields(const Component& from, Component& to, const RemapTable& remap) const {
    for (const TypeInfo* t = this; t; t = t->Base()) {
        for (const FieldInfo& field : t->fields) field.copy(from, to, remap);
    }
}

TypeInfo& Registry::Add(std::string name, std::type_index type) {
    RegistryState& state = State();
    auto it = state.byName.find(name);
    if (it != state.byName.end()) {
        Log::Error("Registry: type \"" + name + "\" registered twice; the later one wins");
        // Reusing the entry keeps pointers already handed out valid, though they now describe the
        // new type. The old C++ type is unlinked first, or looking it up would still find this
        // entry.
        state.byType.erase(it->second->type);
        it->second->fields.clear();
        it->second->methods.clear();
        it->second->baseType.reset();
        it->second->type = type;
        state.byType[type] = it->second.get();
        return *it->second;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo& result = *info;
    state.byType[type] = info.get();
    state.byName.emplace(std::move(name), std::move(info));
    return result;
}

const TypeInfo* Registry::Find(std::string_view name) {
    auto& byName = State().byName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(std::type_index type) {
    auto& byType = State().byType;
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

std::unique_ptr<Component> Registry::Create(std::string_view name) {
    const TypeInfo* info = Find(name);
    return info && info->create ? info->create() : nullptr;
}

std::vector<const TypeInfo*> Registry::All() {
    std::vector<const TypeInfo*> all;
    // Goes in name order, since byName is a sorted map.
    for (const auto& [name, info] : State().byName) all.push_back(info.get());
    return all;
}

}  // namespace engine
