// How each kind of component field is read from a scene file and copied between objects. The readers work
// on a forward-declared JSON value and do their JSON work out of line, so component headers never parse
// the JSON library.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/reflect/EnumNames.h"
#include "engine/scene/Object.h"
#include "engine/scene/ReadContext.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class Component;
class GameObject;

// A component of the given registered type on the object (or derived from it); nullptr when none.
Component* FindComponentOfType(const GameObject& object, std::string_view typeName);
// Reads {"object": path} or {"prefab": name}, with an optional "component" type name, or null. `pick`
// chooses the target on the found object when no component is named (nullptr: none fits); `assign`
// stores it (nullptr for null) and answers an error text when it does not fit.
[[nodiscard]] std::optional<std::string> ReadReference(
    const nlohmann::json& value, ReadContext& ctx, std::function<Object*(GameObject&)> pick,
    std::function<std::optional<std::string>(Object*)> assign);

template <class V, class = void>
struct FieldTraits;

template <class V>
concept HasFieldTraits = requires {
    FieldTraits<V>::Read;
};

// Booleans, integers (in the type's range), floats (finite, in range) and texts: the checked JSON reading.
template <class V>
concept CheckedScalar = std::same_as<V, bool> || std::same_as<V, signed char> ||
    std::same_as<V, unsigned char> || std::same_as<V, short> || std::same_as<V, unsigned short> ||
    std::same_as<V, int> || std::same_as<V, unsigned> || std::same_as<V, long> ||
    std::same_as<V, unsigned long> || std::same_as<V, long long> || std::same_as<V, unsigned long long> ||
    std::same_as<V, float> || std::same_as<V, double> || std::same_as<V, std::string>;

namespace detail {
[[nodiscard]] std::optional<std::string> Mismatch(std::string_view expected, const nlohmann::json& value);
[[nodiscard]] std::optional<std::string> ReadFloats(const nlohmann::json& value, float* out, int count,
                                                    std::string_view what);
// The checked reading of one scalar; defined for every CheckedScalar type.
template <CheckedScalar V>
[[nodiscard]] std::optional<std::string> ReadScalar(const nlohmann::json& value, V& out);
// An enumeration value by one of its names or by its number (0 .. names.size() - 1).
[[nodiscard]] std::optional<std::string> ReadNamedEnum(const nlohmann::json& value,
                                                       std::span<const std::string_view> names, int& index);
// The object itself as a reference target, and its first component that `fits` (nullptr when none does):
// what a reference field picks when the scene names no component.
Object* AsObject(GameObject& object);
Object* FirstComponent(const GameObject& object, const std::function<bool(const Component*)>& fits);
// A list: `resize` gets its length, then `item` reads each entry; the error names the entry at fault.
[[nodiscard]] std::optional<std::string> ReadList(
    const nlohmann::json& value, const std::function<void(size_t)>& resize,
    const std::function<std::optional<std::string>(size_t, const nlohmann::json&)>& item);
}  // namespace detail

// Plain values copy as they are.
template <class V>
struct PlainCopy {
    static void Copy(const V& from, V& to, const RemapTable&) { to = from; }
};

template <CheckedScalar V>
struct FieldTraits<V> : PlainCopy<V> {
    [[nodiscard]] static std::optional<std::string> Read(V& v, const nlohmann::json& j, ReadContext&) {
        return detail::ReadScalar(j, v);
    }
};

// An enumeration by number or, with EnumNames, by name; with EnumNames only the named values are taken.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCopy<E> {
    [[nodiscard]] static std::optional<std::string> Read(E& v, const nlohmann::json& j, ReadContext&) {
        if constexpr (requires { EnumNames<E>::names; }) {
            int index = 0;
            if (auto error = detail::ReadNamedEnum(j, EnumNames<E>::names, index)) return error;
            v = static_cast<E>(index);
            return std::nullopt;
        } else {
            std::underlying_type_t<E> number{};
            if (auto error = detail::ReadScalar(j, number)) return error;
            v = static_cast<E>(number);
            return std::nullopt;
        }
    }
};

template <>
struct FieldTraits<Vector2> : PlainCopy<Vector2> {
    [[nodiscard]] static std::optional<std::string> Read(Vector2& v, const nlohmann::json& j, ReadContext&) {
        return detail::ReadFloats(j, &v.x, 2, "[x, y]");
    }
};
template <>
struct FieldTraits<Vector3> : PlainCopy<Vector3> {
    [[nodiscard]] static std::optional<std::string> Read(Vector3& v, const nlohmann::json& j, ReadContext&) {
        return detail::ReadFloats(j, &v.x, 3, "[x, y, z]");
    }
};
template <>
struct FieldTraits<Vector4> : PlainCopy<Vector4> {
    [[nodiscard]] static std::optional<std::string> Read(Vector4& v, const nlohmann::json& j, ReadContext&) {
        return detail::ReadFloats(j, &v.x, 4, "[x, y, z, w]");
    }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> : PlainCopy<Color> {
    [[nodiscard]] static std::optional<std::string> Read(Color& v, const nlohmann::json& j, ReadContext&);
};

// References to objects and components of the same scene (or to prefab templates).
template <class T>
struct FieldTraits<Ref<T>> {
    [[nodiscard]] static std::optional<std::string> Read(Ref<T>& v, const nlohmann::json& j,
                                                         ReadContext& ctx) {
        return ReadReference(
            j, ctx, [](GameObject& object) -> Object* { return Pick(object); },
            [&v](Object* target) -> std::optional<std::string> {
                if (!target) {
                    v = nullptr;
                    return std::nullopt;
                }
                T* typed = dynamic_cast<T*>(target);
                if (!typed) return std::string("the referenced component has the wrong type");
                v = typed;
                return std::nullopt;
            });
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const RemapTable& remap) {
        T* target = from.get();
        if (!target) {
            to = nullptr;
            return;
        }
        auto it = remap.find(static_cast<const Object*>(target));
        to = it != remap.end() ? Ref<T>(dynamic_cast<T*>(it->second)) : from;
    }
    static Object* Pick(GameObject& object) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return detail::AsObject(object);
        } else {
            return detail::FirstComponent(object, [](const Component* component) {
                return dynamic_cast<const T*>(component) != nullptr;
            });
        }
    }
};

template <class V>
struct FieldTraits<std::vector<V>, std::enable_if_t<HasFieldTraits<V>>> {
    [[nodiscard]] static std::optional<std::string> Read(std::vector<V>& v, const nlohmann::json& j,
                                                         ReadContext& ctx) {
        return detail::ReadList(
            j,
            [&v](size_t count) {
                v.clear();
                v.resize(count);
            },
            [&v, &ctx](size_t i, const nlohmann::json& item) {
                return FieldTraits<V>::Read(v[i], item, ctx);
            });
    }
    static void Copy(const std::vector<V>& from, std::vector<V>& to, const RemapTable& remap) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldTraits<V>::Copy(from[i], to[i], remap);
    }
};

}  // namespace engine
