// Registering a component type: its name, how to make it, its fields (read from scene files through their
// FieldTraits) and its bindable methods, put into the scene's table of types (engine/scene/TypeRegistry.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/AssetField.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/scene/Argument.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// Declares a type's fields and methods: Register<T>("Name").Field("speed", &T::speed).Method("Go", &T::Go);
template <class T>
class TypeBuilder {
public:
    // Holds a reference to the registry's own entry and writes into it directly, so each chained
    // call takes effect at once and the chain needs no closing step.
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class B>
    TypeBuilder& Base() {
        // is_base_of also holds for a class and itself, so B may be T. A second Base call replaces
        // the first.
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = std::type_index(typeid(B));
        return *this;
    }

    // The stored closures capture only the member pointer, not an object, so one FieldInfo serves
    // every instance of T.
    template <class V>
    TypeBuilder& Field(std::string name, V T::*member) {
        static_assert(HasFieldTraits<V>, "no scene-file reading for this field type");
        FieldInfo field;
        field.name = std::move(name);
        field.read = [member](Component& c, const nlohmann::json& value, ReadContext& ctx) {
            // The cast is unchecked: callers must pass a component that really is a T, which
            // isInstance can tell them.
            return FieldTraits<V>::Read(static_cast<T&>(c).*member, value, ctx);
        };
        field.copy = [member](const Component& from, Component& to, const RemapTable& remap) {
            // Copying through the traits instead of assigning lets a Ref field follow the remap
            // table: a target listed there is replaced by its counterpart, others are kept.
            FieldTraits<V>::Copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, remap);
        };
        info_.fields.push_back(std::move(field));
        return *this;
    }

    // The overload picked by the method's parameter fixes both the ArgumentKind and the one
    // Argument member that is read, so the two can't disagree.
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
    // Taking a string by value makes a different member pointer type from taking it by reference,
    // hence a second overload of the same kind.
    TypeBuilder& Method(std::string name, void (T::*fn)(std::string)) {
        return AddMethod(std::move(name), ArgumentKind::String,
                         [fn](Component& c, const Argument& a) { (static_cast<T&>(c).*fn)(a.stringValue); });
    }

    // Lets a whole registration chain initialise a bool variable.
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
    // An abstract type, or one without a default constructor, gets no create function here but can
    // still be looked up, tested and used as a base.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        // The closure keeps this address, so the entry must stay where it is for as long as create
        // may be called.
        const TypeInfo* self = &info;
        info.create = [self]() -> std::unique_ptr<Component> { return MakeComponent<T>(self); };
    }
    // dynamic_cast makes objects of classes derived from T count as instances too.
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    return TypeBuilder<T>(info);
}

}  // namespace engine
