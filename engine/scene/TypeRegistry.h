// The table of registered component types: each type's name, how to make one, its fields and its bindable
// methods. The scene reaches component types only through it; engine/reflect/Registry.h fills it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Argument.h"

namespace engine {

class Component;
class Object;
class ReadContext;

// Old object or component → its copy, for references inside a copied tree.
using RemapTable = std::unordered_map<const Object*, Object*>;

struct FieldInfo {
    std::string name;
    // Reads the field from a scene value; an error text when the value does not fit.
    std::function<std::optional<std::string>(Component&, const nlohmann::json&, ReadContext&)> read;
    // Copies the field between two components of the type, pointing references through the remap table.
    std::function<void(const Component&, Component&, const RemapTable&)> copy;
};

struct MethodInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    std::function<void(Component&, const Argument&)> call;
};

struct TypeInfo {
    std::string name;
    // The registered base type, found when first asked for, so a type may register before its base.
    std::optional<std::type_index> baseType;
    const TypeInfo* Base() const;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    // Own fields and methods first, then those of the registered bases.
    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    bool IsA(const TypeInfo& other) const;
    // Copies every registered field (own and inherited).
    void CopyFields(const Component& from, Component& to, const RemapTable& remap) const;
};

class Registry {
public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    template <class T>
    static const TypeInfo* Of() {
        return Find(std::type_index(typeid(T)));
    }
    // Makes a component of a registered type, or nullptr for an unknown or abstract type.
    static std::unique_ptr<Component> Create(std::string_view name);
    static std::vector<const TypeInfo*> All();

    // Internal: used by TypeBuilder.
    static TypeInfo& Add(std::string name, std::type_index type);
};

}  // namespace engine
