// One stored setting's value: an int, a float or a text, kept with its kind.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace engine {

enum class StoredKind { Int, Float, String };

class StoredValue {
public:
    StoredValue(int value) : data_(value) {}
    StoredValue(float value) : data_(value) {}
    StoredValue(std::string value) : data_(std::move(value)) {}
    StoredValue(std::string_view value) : data_(std::string(value)) {}
    StoredValue(const char* value) : data_(std::string(value)) {}

    StoredKind kind() const { return static_cast<StoredKind>(data_.index()); }
    // The value when it is of that kind, else null.
    const int* AsInt() const { return std::get_if<int>(&data_); }
    const float* AsFloat() const { return std::get_if<float>(&data_); }
    const std::string* AsString() const { return std::get_if<std::string>(&data_); }

    // Same kind and same value; floats compare by bits, so NaN equals NaN and -0 differs from 0.
    bool SameAs(const StoredValue& other) const;
    // Kind and value for traces: `int 5`, `float 0.25`, `string "hi"` (quotes and control bytes escaped).
    std::string ToString() const;

    bool operator==(const StoredValue& other) const { return SameAs(other); }

private:
    std::variant<int, float, std::string> data_;
};

// The word a kind is stored and printed as: "int", "float", "string".
std::string_view KindName(StoredKind kind);

}  // namespace engine
