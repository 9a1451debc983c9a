// The component registry: each type's name, how to make it, its fields and its bindable methods.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/Argument.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/scene/Component.h"

namespace engine {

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

// Declares a type's fields and methods: Register<T>("Name").Field("speed", &T::speed).Method("Go", &T::Go);
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = std::type_index(typeid(B));
        return *this;
    }

    template <class V>
    TypeBuilder& Field(std::string name, V T::*member) {
        static_assert(HasFieldTraits<V>, "no scene-file reading for this field type");
        FieldInfo field;
        field.name = std::move(name);
        field.read = [member](Component& c, const nlohmann::json& value, ReadContext& ctx) {
            return FieldTraits<V>::Read(static_cast<T&>(c).*member, value, ctx);
        };
        field.copy = [member](const Component& from, Component& to, const RemapTable& remap) {
            FieldTraits<V>::Copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, remap);
        };
        info_.fields.push_back(std::move(field));
        return *this;
    }

    TypeBuilder& Method(std::string name, void (T::*fn)()) {
        return AddMethod(std::move(name), ArgumentKind::None,
                         [fn](Component& c, const Argument&) { (static_cast<T&>(c).*fn)(); });
    }
    TypeBuilder& Method(std::string name, void (T::*fn)(int)) {
        return AddMethod(std::move(name), ArgumentKind::Int,
                         [fn](Component& c, const Argument& a) { (static_cast<T&>(c).*fn)(a.intValue); });
    }
    TypeBuilder& Method(std::string name, void (T::*fn)(float)) {
        return AddMethod(std::move(name), ArgumentKind::Float,
                         [fn](Component& c, const Argument& a) { (static_cast<T&>(c).*fn)(a.floatValue); });
    }
    TypeBuilder& Method(std::string name, void (T::*fn)(bool)) {
        return AddMethod(std::move(name), ArgumentKind::Bool,
                         [fn](Component& c, const Argument& a) { (static_cast<T&>(c).*fn)(a.boolValue); });
    }
    TypeBuilder& Method(std::string name, void (T::*fn)(const std::string&)) {
        return AddMethod(std::move(name), ArgumentKind::String,
                         [fn](Component& c, const Argument& a) { (static_cast<T&>(c).*fn)(a.stringValue); });
    }
    TypeBuilder& Method(std::string name, void (T::*fn)(std::string)) {
        return AddMethod(std::move(name), ArgumentKind::String,
                         [fn](Component& c, const Argument& a) { (static_cast<T&>(c).*fn)(a.stringValue); });
    }

    operator bool() const { return true; }

private:
    TypeBuilder& AddMethod(std::string name, ArgumentKind kind,
                           std::function<void(Component&, const Argument&)> call) {
        info_.methods.push_back({std::move(name), kind, std::move(call)});
        return *this;
    }
    TypeInfo& info_;
};

template <class T>
TypeBuilder<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    TypeInfo& info = Registry::Add(std::move(name), std::type_index(typeid(T)));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        const TypeInfo* self = &info;
        info.create = [self]() -> std::unique_ptr<Component> { return MakeComponent<T>(self); };
    }
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    return TypeBuilder<T>(info);
}

}  // namespace engine
