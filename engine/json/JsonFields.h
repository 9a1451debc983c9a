// The field list of a plain configuration record (JsonField, JsonFields) and the result of reading one,
// without the JSON library: record headers include this; the code that reads or writes them includes
// engine/json/JsonRecord.h, which describes the mapping.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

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

}  // namespace engine
