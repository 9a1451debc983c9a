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
// Unknown keys are ignored and a missing key or a null leaves the field at its default. A value of the
// wrong kind or out of its type's range, text that is not JSON or is nested too deep, and JSON that is not
// an object are refused, with the path of the field at fault ("\"adsDatas\": [1]: \"weight\": ...").
// A record may add `static std::optional<std::string> Check(const T&)` to JsonFields<T> to refuse values
// outside its set once its fields are read.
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

#include "engine/json/JsonCheck.h"
#include "engine/json/JsonFields.h"

namespace engine {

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

using json_check::kIsInteger;

// Compact text of a value; strings that are not UTF-8 are written with replacement characters.
std::string DumpCompact(const Ordered& value);
// A float as the double with the same shortest decimal form, so 0.1f is written as 0.1.
double WidenFloat(float value);

template <JsonRecord T, class J>
[[nodiscard]] std::optional<std::string> ReadFields(const J& j, T& out);

// The key of an object member in an error path.
inline std::string Member(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

// Reads j into out when it is of the member's kind; otherwise an error text (prefixed with the path
// inside j where it went wrong) and out may be partly read.
template <class M, class J>
[[nodiscard]] std::optional<std::string> ReadValue(const J& j, M& out) {
    if constexpr (std::is_same_v<M, bool> || kIsInteger<M> || std::is_floating_point_v<M> ||
                  std::is_same_v<M, std::string>) {
        return ReadJson(j, out);
    } else if constexpr (std::is_enum_v<M>) {
        std::underlying_type_t<M> raw{};
        if (auto error = ReadJson(j, raw)) return error;
        out = static_cast<M>(raw);
        return std::nullopt;
    } else if constexpr (JsonRecord<M>) {
        if (!j.is_object()) return json_check::Mismatch("an object", j);
        return ReadFields(j, out);
    } else if constexpr (IsPairVector<M>::value) {
        // The text's order is kept.
        if (!j.is_object()) return json_check::Mismatch("an object", j);
        M result;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename M::value_type::second_type v{};
            if (auto error = ReadValue(it.value(), v)) return Member(it.key()) + ": " + *error;
            result.emplace_back(it.key(), std::move(v));
        }
        out = std::move(result);
        return std::nullopt;
    } else if constexpr (IsVector<M>::value) {
        if (!j.is_array()) return json_check::Mismatch("a list", j);
        M result;
        result.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            typename M::value_type v{};
            if (auto error = ReadValue(j[i], v)) return "[" + std::to_string(i) + "]: " + *error;
            result.push_back(std::move(v));
        }
        out = std::move(result);
        return std::nullopt;
    } else if constexpr (IsStringMap<M>::value) {
        if (!j.is_object()) return json_check::Mismatch("an object", j);
        M result;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename M::mapped_type v{};
            if (auto error = ReadValue(it.value(), v)) return Member(it.key()) + ": " + *error;
            result.insert_or_assign(it.key(), std::move(v));
        }
        out = std::move(result);
        return std::nullopt;
    } else {
        static_assert(sizeof(M) == 0, "JsonRecord: this member type has no JSON mapping");
        return std::nullopt;
    }
}

// Reads every field that is present and not null; then the record's own check, when it has one.
template <JsonRecord T, class J>
[[nodiscard]] std::optional<std::string> ReadFields(const J& j, T& out) {
    std::optional<std::string> error;
    std::apply(
        [&](const auto&... field) {
            (
                [&] {
                    if (error) return;
                    const auto it = j.find(field.name);
                    if (it == j.end() || it->is_null()) return;
                    if (auto e = ReadValue(*it, out.*(field.member))) error = Member(field.name) + ": " + *e;
                }(),
                ...);
        },
        JsonFields<T>::fields);
    if (error) return error;
    if constexpr (requires { JsonFields<T>::Check(out); }) return JsonFields<T>::Check(out);
    return std::nullopt;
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
    if (auto error = json_detail::ReadFields(json, value)) {
        result.error = std::move(*error);
        return result;
    }
    result.value = std::move(value);
    return result;
}

// Reads a record from JSON text. Never throws; the error says what was wrong and where in the text.
// The caller logs it along with where the text came from.
template <JsonRecord T>
JsonReadResult<T> FromJson(std::string_view text) {
    JsonReadResult<T> result;
    std::optional<json_detail::Ordered> parsed = ParseOrderedJson(text, result.error);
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
