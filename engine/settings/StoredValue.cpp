/*
 * Compares stored values and renders them as one line of text. Both work from the variant's active
 * alternative, whose index is cast to StoredKind, so the enum and the variant's types must keep
 * the same order.
 */
#include "engine/settings/StoredValue.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace engine {

bool StoredValue::SameAs(const StoredValue& other) const {
    // Int 1 and float 1.0 differ here; past this check the other value's AsFloat cannot be null
    // when ours is not.
    if (data_.index() != other.data_.index()) return false;
    if (const float* f = AsFloat())
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(*other.AsFloat());
    return data_ == other.data_;
}

std::string StoredValue::ToString() const {
    std::string out(KindName(kind()));
    out += ' ';
    if (const int* i = AsInt()) {
        out += std::to_string(*i);
    } else if (const float* f = AsFloat()) {
        // Every NaN prints alike, whatever its sign or payload bits.
        if (std::isnan(*f)) {
            out += "nan";
        } else {
            char buffer[32];
            // Shortest text that reads back as the same float.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, *f);
            out.append(buffer, result.ptr);
        }
    } else {
        out += '"';
        for (const char c : *AsString()) {
            // Where char is signed, bytes from 0x80 up would be negative and pass the < 0x20 test,
            // escaping UTF-8 text.
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (c == '\n') {
                out += "\\n";
            } else if (byte < 0x20 || byte == 0x7f) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\x%02x", byte);
                out += buffer;
            } else {
                out += c;
            }
        }
        out += '"';
    }
    return out;
}

std::string_view KindName(StoredKind kind) {
    switch (kind) {
        case StoredKind::Int:
            return "int";
        case StoredKind::Float:
            return "float";
        case StoredKind::String:
            return "string";
    }
    return "unknown";
}

}  // namespace engine
