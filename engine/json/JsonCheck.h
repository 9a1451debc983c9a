// Checked reading of JSON from outside the program: parsing with a nesting limit, and typed values and
// fields that are refused with a text naming what was expected and what was found, never thrown,
// overflowed or silently changed. Every reader of outside JSON (scenes, scenarios, records) goes through it.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// Arrays and objects nested deeper than this are refused; the game's own files stay far below it.
inline constexpr int kMaxJsonDepth = 100;

// Parses outside text; nothing and an error (the position and cause, or the nesting limit) otherwise.
[[nodiscard]] std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error,
                                                      int maxDepth = kMaxJsonDepth);
[[nodiscard]] std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text,
                                                                     std::string& error,
                                                                     int maxDepth = kMaxJsonDepth);
// True when no array or object of the text (strings skipped) lies deeper than maxDepth.
bool JsonDepthWithin(std::string_view text, int maxDepth);

namespace json_check {

template <class J>
concept JsonValue = std::same_as<J, nlohmann::json> || std::same_as<J, nlohmann::ordered_json>;

template <class T>
inline constexpr bool kIsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// A value shown in an error: its compact text, cut short.
std::string Show(const nlohmann::json& value);
std::string Show(const nlohmann::ordered_json& value);
std::string Mismatch(std::string_view expected, const auto& value) {
    return "expected " + std::string(expected) + ", found " + Show(value);
}

template <class Int>
std::string IntegerRange() {
    return "a whole number from " + std::to_string(std::numeric_limits<Int>::min()) + " to " +
           std::to_string(std::numeric_limits<Int>::max());
}

// An integral JSON number (or a float with no fraction) that fits Int.
template <class Int, JsonValue J>
[[nodiscard]] bool ReadInteger(const J& j, Int& out) {
    if (j.is_number_unsigned()) {
        const auto v = j.template get<std::uint64_t>();
        if (!std::in_range<Int>(v)) return false;
        out = static_cast<Int>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const auto v = j.template get<std::int64_t>();
        if (!std::in_range<Int>(v)) return false;
        out = static_cast<Int>(v);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.template get<double>();
        constexpr double kTwo63 = 9223372036854775808.0;
        if (!std::isfinite(d) || std::trunc(d) != d || d < -kTwo63 || d >= kTwo63) return false;
        const auto v = static_cast<std::int64_t>(d);
        if (!std::in_range<Int>(v)) return false;
        out = static_cast<Int>(v);
        return true;
    }
    return false;
}

}  // namespace json_check

// Reads a bool, an integer (in the type's range), a float or double (finite and in range) or a text;
// an error text when the value is of another kind or out of range, and `out` is left alone.
template <class T, json_check::JsonValue J>
[[nodiscard]] std::optional<std::string> ReadJson(const J& j, T& out) {
    using namespace json_check;
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return Mismatch("true or false", j);
        out = j.template get<bool>();
    } else if constexpr (kIsInteger<T>) {
        if (!ReadInteger(j, out)) return Mismatch(IntegerRange<T>(), j);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return Mismatch("a number", j);
        const double d = j.template get<double>();
        // Anything that rounds to a finite float fits (half an ulp above the largest float).
        constexpr double kFloatLimit = 3.4028235677973366e38;
        if (!std::isfinite(d) || (std::is_same_v<T, float> && std::fabs(d) >= kFloatLimit))
            return Mismatch(std::is_same_v<T, float> ? "a number within the range of a float" : "a number",
                            j);
        out = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return Mismatch("a text", j);
        out = j.template get_ref<const std::string&>();
    } else {
        static_assert(sizeof(T) == 0, "ReadJson: no checked reading for this type");
    }
    return std::nullopt;
}

// A fixed-length array of numbers that fit floats, e.g. [x, y, z]; an error naming `what` otherwise, and
// `out` may be partly written.
[[nodiscard]] std::optional<std::string> ReadJsonFloats(const nlohmann::json& value, float* out, int count,
                                                        std::string_view what);

// Reads object[key] into `out` when it is there and not null (else `out` keeps its default); the error
// names the field: "\"frameTime\": expected a number, found \"x\"".
template <class T, json_check::JsonValue J>
[[nodiscard]] std::optional<std::string> ReadJsonField(const J& object, std::string_view key, T& out) {
    if (!object.is_object()) return json_check::Mismatch("an object", object);
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (auto error = ReadJson(*it, out)) return "\"" + std::string(key) + "\": " + *error;
    return std::nullopt;
}

// The same for a field that must be there.
template <class T, json_check::JsonValue J>
[[nodiscard]] std::optional<std::string> ReadRequiredJsonField(const J& object, std::string_view key,
                                                               T& out) {
    if (!object.is_object()) return json_check::Mismatch("an object", object);
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return "\"" + std::string(key) + "\" is missing";
    return ReadJsonField(object, key, out);
}

}  // namespace engine
