/*
 * Reads the JSON of scene files into fields, checking each value's shape before using it. The
 * readers share one convention: nullopt means success, and a text says what was wrong, which outer
 * readers may prefix with the place. Most values are settled at once, but a reference to a scene
 * object is only checked for form here and queued, to be looked up when a Resolver is at hand.
 */
#include "engine/reflect/FieldTraits.h"

#include <nlohmann/json.hpp>

#include "engine/json/JsonCheck.h"
#include "engine/reflect/AssetField.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace detail {

std::optional<std::string> Mismatch(std::string_view expected, const nlohmann::json& value) {
    return json_check::Mismatch(expected, value);
}

std::optional<std::string> ReadFloats(const nlohmann::json& value, float* out, int count,
                                      std::string_view what) {
    return ReadJsonFloats(value, out, count, what);
}

// The body is defined only in this source file, so other files link against the instantiations
// listed below. A new scalar type needs a line there too. long and long long are both listed
// because they are distinct types even where they have the same width.
template <CheckedScalar V>
std::optional<std::string> ReadScalar(const nlohmann::json& value, V& out) {
    return ReadJson(value, out);
}
template std::optional<std::string> ReadScalar(const nlohmann::json&, bool&);
template std::optional<std::string> ReadScalar(const nlohmann::json&, signed char&);
template std::optional<std::string> ReadScalar(const nlohmann::json&, unsigned char&);
template std::optional<std::string> ReadScalar(const nlohmann::json&, short&);
template std::optional<std::string> ReadScalar(const nlohmann::json&, unsigned short&);
template std::optional<std::string> ReadScalar(const nlohmann::json&, int&);
template std::optional<std::string> ReadScalar(const nlohmann::json&, unsigned&);
template std::optional<std::string> ReadScalar(const nlohmann::json&, long&);
template std::optional<std::string> ReadScalar(const nlohmann::json&, unsigned long&);
template std::optional<std::string> ReadScalar(const nlohmann::json&, long long&);
template std::optional<std::string> ReadScalar(const nlohmann::json&, unsigned long long&);
template std::optional<std::string> ReadScalar(const nlohmann::json&, float&);
template std::optional<std::string> ReadScalar(const nlohmann::json&, double&);
template std::optional<std::string> ReadScalar(const nlohmann::json&, std::string&);

// index receives the position in names, so the order of the names must match the values they stand
// for. Text is compared exactly, including case, and index is left alone on failure.
std::optional<std::string> ReadNamedEnum(const nlohmann::json& value, std::span<const std::string_view> names,
                                         int& index) {
    const auto count = static_cast<long long>(names.size());
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == text) {
                index = static_cast<int>(i);
                return std::nullopt;
            }
        }
        return "unknown value \"" + text + "\"";
    }
    long long number = 0;
    // ReadJson returns an error text, so the negation means it succeeded. With three names, 2 is
    // accepted, while 3 and -1 fall through to the message "a number from 0 to 2".
    if (value.is_number() && !ReadJson(value, number) && number >= 0 && number < count) {
        index = static_cast<int>(number);
        return std::nullopt;
    }
    return Mismatch("a value name or a number from 0 to " + std::to_string(count - 1), value);
}

// The conversion to the base class needs GameObject's full definition, which this file includes.
Object* AsObject(GameObject& object) {
    return &object;
}

// The object's component order decides when several fit; nullptr means none does.
Object* FirstComponent(const GameObject& object, const std::function<bool(const Component*)>& fits) {
    for (const auto& component : object.components()) {
        if (fits(component.get())) return component.get();
    }
    return nullptr;
}

std::optional<std::string> ReadList(
    const nlohmann::json& value, const std::function<void(size_t)>& resize,
    const std::function<std::optional<std::string>(size_t, const nlohmann::json&)>& item) {
    if (!value.is_array()) return Mismatch("a list", value);
    // The list gets its full length first, so item can write straight into its slot. Reading stops
    // at the first bad item, with the earlier ones already stored.
    resize(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        // Positions count from 0, and nested lists build up a path such as "item 2: item 0: ...".
        if (auto error = item(i, value[i])) return "item " + std::to_string(i) + ": " + *error;
    }
    return std::nullopt;
}

// Null is a success with no path, which lets an asset field be emptied on purpose.
std::optional<std::string> ReadAssetPath(const nlohmann::json& value, std::optional<std::string>& path) {
    if (value.is_null()) {
        path.reset();
        return std::nullopt;
    }
    // The order of the tests matters: indexing a constant JSON object by a key it lacks is not
    // allowed, so contains comes before value["asset"].
    if (!value.is_object() || !value.contains("asset") || !value["asset"].is_string()) {
        return Mismatch("{\"asset\": path}", value);
    }
    path = value["asset"].get<std::string>();
    return std::nullopt;
}

}  // namespace detail

Component* FindComponentOfType(const GameObject& object, std::string_view typeName) {
    return object.GetComponent(typeName);
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two digits become a fraction of 255: "80" is 8 * 16 + 0 = 128, about 0.502. Both at and at + 1
// must lie within the text, which the caller ensures by checking its length.
std::optional<float> HexByte(std::string_view text, size_t at) {
    const int high = HexDigit(text[at]), low = HexDigit(text[at + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    return static_cast<float>(high * 16 + low) / 255.0f;
}
}  // namespace

// The colour is stored only once all its parts have been read, so a bad value leaves v unchanged.
// "#FF8000" gives about (1, 0.502, 0, 1).
std::optional<std::string> FieldTraits<Color>::Read(Color& v, const nlohmann::json& j, ReadContext&) {
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
            auto r = HexByte(text, 1), g = HexByte(text, 3), b = HexByte(text, 5);
            // Nine characters carry an alpha pair; with seven the colour is opaque.
            auto a = text.size() == 9 ? HexByte(text, 7) : std::optional<float>(1.0f);
            if (r && g && b && a) {
                v = {*r, *g, *b, *a};
                return std::nullopt;
            }
        }
        return detail::Mismatch("a colour \"#RRGGBB\" or [r, g, b, a]", j);
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // A list of three numbers keeps the 1 set here as its alpha.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            // The text about the single number is replaced by one that shows the whole colour.
            if (ReadJson(j[i], c[i])) return detail::Mismatch("a colour [r, g, b, a]", j);
        }
        v = {c[0], c[1], c[2], c[3]};
        return std::nullopt;
    }
    return detail::Mismatch("a colour [r, g, b, a]", j);
}

// pick chooses the target on the object found when the JSON names no component, and assign stores
// it; an error text from assign is passed on. Null skips the search and assigns nullptr.
std::optional<std::string> ReadReference(const nlohmann::json& value, ReadContext& ctx,
                                         std::function<Object*(GameObject&)> pick,
                                         std::function<std::optional<std::string>(Object*)> assign) {
    if (value.is_null()) return assign(nullptr);
    if (!value.is_object()) return detail::Mismatch("{\"object\": path} or {\"prefab\": name}", value);
    std::string componentName;
    if (value.contains("component")) {
        if (!value["component"].is_string())
            return detail::Mismatch("a component type name", value["component"]);
        componentName = value["component"].get<std::string>();
        // Checked now even for an object looked up later, so a misspelt type is reported while the
        // field is being read.
        if (!Registry::Find(componentName)) return "unknown component type \"" + componentName + "\"";
    }
    // Picks the target on the found object and stores it.
    auto finish = [pick, assign, componentName](GameObject& object,
                                                const std::string& where) -> std::optional<std::string> {
        Object* target = nullptr;
        // A component named in the JSON takes the place of pick's choice, which helps where an
        // object has several that would fit.
        if (!componentName.empty()) {
            target = FindComponentOfType(object, componentName);
            if (!target) return where + " has no component \"" + componentName + "\"";
        } else {
            target = pick(object);
            if (!target) return where + " has no component of the field's type";
        }
        return assign(target);
    };
    // Tested before "object", so a value holding both is taken as a prefab. Prefabs are fetched
    // through the context and assigned straight away.
    if (value.contains("prefab")) {
        if (!value["prefab"].is_string()) return detail::Mismatch("a prefab name", value["prefab"]);
        const std::string name = value["prefab"].get<std::string>();
        std::string error;
        GameObject* prefab = ctx.Prefab(name, error);
        if (!prefab) return "prefab \"" + name + "\": " + error;
        return finish(*prefab, "prefab \"" + name + "\"");
    }
    if (value.contains("object")) {
        if (!value["object"].is_string()) return detail::Mismatch("an object path", value["object"]);
        const std::string path = value["object"].get<std::string>();
        // The object may come later in the scene than the field that points to it, so the search
        // waits. The lambda runs after this function has returned, which is why path and finish,
        // with pick and assign inside it, are captured by value.
        ctx.Later([path, finish](Resolver& resolver) -> std::optional<std::string> {
            GameObject* object = resolver.FindObject(path);
            if (!object) return "no object \"" + path + "\" in the scene";
            return finish(*object, "object \"" + path + "\"");
        });
        // Success here means only that the reference is well formed; a missing object or component
        // is reported by the queued lookup.
        return std::nullopt;
    }
    return detail::Mismatch("{\"object\": path} or {\"prefab\": name}", value);
}

}  // namespace engine
