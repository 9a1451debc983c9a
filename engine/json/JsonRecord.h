// Maps plain configuration records to and from JSON by field name (ads setup, promotion, text tables,
// events).
//
// A record lists its fields once, one line per field, in the order they are written:
//
//     struct AdsIds { std::string appId; int weight = 0; };
//     template <> struct engine::JsonFields<AdsIds> {
//         static constexpr auto fields = std::make_tuple(
//             engine::JsonField("appId", &AdsIds::appId),
//             engine::JsonField("weight", &AdsIds::weight));
//     };
//
// Reading is forgiving: unknown keys are ignored, and a missing key, a null or a value of the wrong kind
// leaves the field at its default. Only text that is not JSON, or JSON that is not an object, fails.
// Field kinds: integers (int, long long, ...), float, double, bool, std::string, enums (as their integer),
// other records, std::vector of any of these, std::map<std::string, V> and
// std::vector<std::pair<std::string, V>> (an object whose key order is kept).
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// One named field of a record: the key it is stored under and the member it maps to.
template <class Record, class Member>
struct JsonField {
    std::string_view name;
    Member Record::*member;

    constexpr JsonField(std::string_view fieldName, Member Record::*fieldMember)
        : name(fieldName), member(fieldMember) {}
};

// Specialise for each record with `static constexpr auto fields = std::make_tuple(JsonField(...), ...);`.
template <class T>
struct JsonFields;

template <class T>
concept JsonRecord = requires {
    JsonFields<T>::fields;
};

// A record read from JSON, or why it could not be read.
template <class T>
struct JsonReadResult {
    std::optional<T> value;
    std::string error;  // empty when value is set

    bool ok() const { return value.has_value(); }
    explicit operator bool() const { return ok(); }
    T& operator*() { return *value; }
    const T& operator*() const { return *value; }
    T* operator->() { return &*value; }
    const T* operator->() const { return &*value; }
};

namespace json_detail {

using Ordered = nlohmann::ordered_json;

template <class J>
concept JsonValue = std::same_as<J, nlohmann::json> || std::same_as<J, nlohmann::ordered_json>;

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};

template <class T>
struct IsPairVector : std::false_type {};
template <class V, class A>
struct IsPairVector<std::vector<std::pair<std::string, V>, A>> : std::true_type {};

template <class T>
inline constexpr bool kIsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// Parses text into an ordered JSON value; on failure returns nothing and sets error. Never throws.
std::optional<Ordered> ParseText(std::string_view text, std::string& error);
// Compact text of a value; strings that are not UTF-8 are written with replacement characters.
std::string DumpCompact(const Ordered& value);
// A float as the double with the same shortest decimal form, so 0.1f is written as 0.1.
double WidenFloat(float value);

// An integral JSON number (or a float with no fraction) that fits Int.
template <class Int, class J>
bool ReadInteger(const J& j, Int& out) {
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

template <JsonRecord T, class J>
void ReadFields(const J& j, T& out);

// Reads j into out when it is of the member's kind; returns false and leaves out alone otherwise.
template <class M, class J>
bool ReadValue(const J& j, M& out) {
    if constexpr (std::is_same_v<M, bool>) {
        if (!j.is_boolean()) return false;
        out = j.template get<bool>();
        return true;
    } else if constexpr (kIsInteger<M>) {
        return ReadInteger(j, out);
    } else if constexpr (std::is_floating_point_v<M>) {
        if (!j.is_number()) return false;
        const double d = j.template get<double>();
        if (!std::isfinite(d)) return false;
        if constexpr (std::is_same_v<M, float>) {
            // Anything that rounds to a finite float fits (half an ulp above the largest float).
            constexpr double kLimit = 3.4028235677973366e38;
            if (std::fabs(d) >= kLimit) return false;
        }
        out = static_cast<M>(d);
        return true;
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (!j.is_string()) return false;
        out = j.template get_ref<const std::string&>();
        return true;
    } else if constexpr (std::is_enum_v<M>) {
        std::underlying_type_t<M> raw{};
        if (!ReadInteger(j, raw)) return false;
        out = static_cast<M>(raw);
        return true;
    } else if constexpr (JsonRecord<M>) {
        if (!j.is_object()) return false;
        ReadFields(j, out);
        return true;
    } else if constexpr (IsPairVector<M>::value) {
        // Entries of the wrong kind are dropped; the others keep the text's order.
        if (!j.is_object()) return false;
        M result;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename M::value_type::second_type v{};
            if (ReadValue(it.value(), v)) result.emplace_back(it.key(), std::move(v));
        }
        out = std::move(result);
        return true;
    } else if constexpr (IsVector<M>::value) {
        // An element of the wrong kind becomes a default element, so positions stay aligned.
        if (!j.is_array()) return false;
        M result;
        result.reserve(j.size());
        for (const auto& element : j) {
            typename M::value_type v{};
            ReadValue(element, v);
            result.push_back(std::move(v));
        }
        out = std::move(result);
        return true;
    } else if constexpr (IsStringMap<M>::value) {
        // Entries of the wrong kind are dropped.
        if (!j.is_object()) return false;
        M result;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename M::mapped_type v{};
            if (ReadValue(it.value(), v)) result.insert_or_assign(it.key(), std::move(v));
        }
        out = std::move(result);
        return true;
    } else {
        static_assert(sizeof(M) == 0, "JsonRecord: this member type has no JSON mapping");
        return false;
    }
}

template <JsonRecord T, class J>
void ReadFields(const J& j, T& out) {
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    const auto it = j.find(field.name);
                    if (it != j.end()) ReadValue(*it, out.*(field.member));
                }(),
                ...);
        },
        JsonFields<T>::fields);
}

template <JsonRecord T>
Ordered WriteFields(const T& record);

template <class M>
Ordered WriteValue(const M& v) {
    if constexpr (std::is_same_v<M, bool> || kIsInteger<M> || std::is_same_v<M, std::string> ||
                  std::is_same_v<M, double>) {
        return Ordered(v);
    } else if constexpr (std::is_same_v<M, float>) {
        return Ordered(WidenFloat(v));
    } else if constexpr (std::is_floating_point_v<M>) {
        return Ordered(static_cast<double>(v));
    } else if constexpr (std::is_enum_v<M>) {
        return Ordered(static_cast<std::underlying_type_t<M>>(v));
    } else if constexpr (JsonRecord<M>) {
        return WriteFields(v);
    } else if constexpr (IsPairVector<M>::value || IsStringMap<M>::value) {
        Ordered object = Ordered::object();
        for (const auto& [key, value] : v) object[key] = WriteValue(value);
        return object;
    } else if constexpr (IsVector<M>::value) {
        Ordered array = Ordered::array();
        for (const auto& element : v)
            array.push_back(WriteValue(static_cast<typename M::value_type>(element)));
        return array;
    } else {
        static_assert(sizeof(M) == 0, "JsonRecord: this member type has no JSON mapping");
        return {};
    }
}

template <JsonRecord T>
Ordered WriteFields(const T& record) {
    Ordered object = Ordered::object();
    std::apply(
        [&](const auto&... field) { (object.emplace(field.name, WriteValue(record.*(field.member))), ...); },
        JsonFields<T>::fields);
    return object;
}

}  // namespace json_detail

// Reads a record from a parsed JSON value (nlohmann::json or nlohmann::ordered_json). Never throws.
template <JsonRecord T, json_detail::JsonValue J>
JsonReadResult<T> FromJson(const J& json) {
    JsonReadResult<T> result;
    if (!json.is_object()) {
        result.error = std::string("expected a JSON object, got ") + json.type_name();
        return result;
    }
    T value{};
    json_detail::ReadFields(json, value);
    result.value = std::move(value);
    return result;
}

// Reads a record from JSON text. Never throws; the error says what was wrong and where in the text.
// The caller logs it along with where the text came from.
template <JsonRecord T>
JsonReadResult<T> FromJson(std::string_view text) {
    JsonReadResult<T> result;
    std::optional<json_detail::Ordered> parsed = json_detail::ParseText(text, result.error);
    if (!parsed) return result;
    return FromJson<T>(*parsed);
}

// The record as a JSON value, every field in declared order.
template <JsonRecord T>
nlohmann::ordered_json ToJsonValue(const T& record) {
    return json_detail::WriteFields(record);
}

// The record as compact JSON text (no white space), every field in declared order.
template <JsonRecord T>
std::string ToJson(const T& record) {
    return json_detail::DumpCompact(json_detail::WriteFields(record));
}

}  // namespace engine
