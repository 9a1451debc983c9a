// How each kind of component field is read from a scene file and copied between objects.
#pragma once

#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/json/JsonCheck.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace engine {

// Old object or component → its copy, for references inside a copied tree.
using RemapTable = std::unordered_map<const Object*, Object*>;

// What a field reader may ask of the scene being read.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // Resolves an object reference once every object of the scene exists; the callback gets the object
    // (nullptr when the value was null) and answers an error text when the result does not fit.
    using Resolve = std::function<std::optional<std::string>(class Resolver&)>;
    virtual void Later(Resolve resolve) = 0;
    // The root object of a prefab template by name (loaded on first use); nullptr and an error text when
    // missing.
    virtual GameObject* Prefab(std::string_view name, std::string& error) = 0;
};

// Finds objects of the scene being read, by path from its roots.
class Resolver {
public:
    virtual ~Resolver() = default;
    virtual GameObject* FindObject(std::string_view path) = 0;
};

// A component of the given registered type on the object (or derived from it); nullptr when none.
Component* FindComponentOfType(const GameObject& object, std::string_view typeName);
// Reads {"object": path} or {"prefab": name}, with an optional "component" type name, or null. `pick`
// chooses the target on the found object when no component is named (nullptr: none fits); `assign`
// stores it (nullptr for null) and answers an error text when it does not fit.
std::optional<std::string> ReadReference(const nlohmann::json& value, ReadContext& ctx,
                                         std::function<Object*(GameObject&)> pick,
                                         std::function<std::optional<std::string>(Object*)> assign);

// Names of an enumeration's values in order, for scene files: specialise with `static constexpr
// std::string_view names[] = {...};` to let scenes use names as well as numbers.
template <class E>
struct EnumNames;

// Loads an asset of type T from a path under the asset folder; specialise for each asset type.
template <class T>
struct AssetLoader;

template <class V, class = void>
struct FieldTraits;

template <class V>
concept HasFieldTraits = requires {
    FieldTraits<V>::Read;
};

namespace detail {
std::optional<std::string> Mismatch(std::string_view expected, const nlohmann::json& value);
std::optional<std::string> ReadFloats(const nlohmann::json& value, float* out, int count,
                                      std::string_view what);
}  // namespace detail

// Plain values copy as they are.
template <class V>
struct PlainCopy {
    static void Copy(const V& from, V& to, const RemapTable&) { to = from; }
};

// Booleans, integers (in the type's range), floats (finite, in range) and texts: the checked JSON reading.
template <class V>
concept CheckedScalar = std::is_arithmetic_v<V> || std::is_same_v<V, std::string>;

template <CheckedScalar V>
struct FieldTraits<V> : PlainCopy<V> {
    static std::optional<std::string> Read(V& v, const nlohmann::json& j, ReadContext&) {
        return ReadJson(j, v);
    }
};

// An enumeration by number or, with EnumNames, by name; with EnumNames only the named values are taken.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCopy<E> {
    static std::optional<std::string> Read(E& v, const nlohmann::json& j, ReadContext&) {
        if constexpr (requires { EnumNames<E>::names; }) {
            constexpr auto count = static_cast<long long>(std::size(EnumNames<E>::names));
            if (j.is_string()) {
                const std::string& text = j.get_ref<const std::string&>();
                int index = 0;
                for (std::string_view name : EnumNames<E>::names) {
                    if (name == text) {
                        v = static_cast<E>(index);
                        return std::nullopt;
                    }
                    ++index;
                }
                return "unknown value \"" + text + "\"";
            }
            long long number = 0;
            if (j.is_number() && !ReadJson(j, number) && number >= 0 && number < count) {
                v = static_cast<E>(number);
                return std::nullopt;
            }
            return detail::Mismatch("a value name or a number from 0 to " + std::to_string(count - 1), j);
        } else {
            std::underlying_type_t<E> number{};
            if (auto error = ReadJson(j, number)) return error;
            v = static_cast<E>(number);
            return std::nullopt;
        }
    }
};

template <>
struct FieldTraits<Vector2> : PlainCopy<Vector2> {
    static std::optional<std::string> Read(Vector2& v, const nlohmann::json& j, ReadContext&) {
        return detail::ReadFloats(j, &v.x, 2, "[x, y]");
    }
};
template <>
struct FieldTraits<Vector3> : PlainCopy<Vector3> {
    static std::optional<std::string> Read(Vector3& v, const nlohmann::json& j, ReadContext&) {
        return detail::ReadFloats(j, &v.x, 3, "[x, y, z]");
    }
};
template <>
struct FieldTraits<Vector4> : PlainCopy<Vector4> {
    static std::optional<std::string> Read(Vector4& v, const nlohmann::json& j, ReadContext&) {
        return detail::ReadFloats(j, &v.x, 4, "[x, y, z, w]");
    }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> : PlainCopy<Color> {
    static std::optional<std::string> Read(Color& v, const nlohmann::json& j, ReadContext&);
};

// References to objects and components of the same scene (or to prefab templates).
template <class T>
struct FieldTraits<Ref<T>> {
    static std::optional<std::string> Read(Ref<T>& v, const nlohmann::json& j, ReadContext& ctx) {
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
            return &object;
        } else {
            return object.GetComponent<T>();
        }
    }
};

template <class V>
struct FieldTraits<std::vector<V>, std::enable_if_t<HasFieldTraits<V>>> {
    static std::optional<std::string> Read(std::vector<V>& v, const nlohmann::json& j, ReadContext& ctx) {
        if (!j.is_array()) return detail::Mismatch("a list", j);
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            if (auto error = FieldTraits<V>::Read(v[i], j[i], ctx))
                return "item " + std::to_string(i) + ": " + *error;
        }
        return std::nullopt;
    }
    static void Copy(const std::vector<V>& from, std::vector<V>& to, const RemapTable& remap) {
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldTraits<V>::Copy(from[i], to[i], remap);
    }
};

}  // namespace engine
