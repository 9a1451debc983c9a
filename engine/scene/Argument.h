// The one argument a bindable method takes: none, an int, a float, a bool or a text.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

enum class ArgumentKind { None, Int, Float, Bool, String };

struct Argument {
    ArgumentKind kind = ArgumentKind::None;
    int intValue = 0;
    float floatValue = 0;
    bool boolValue = false;
    std::string stringValue;

    static Argument None() { return {}; }
    static Argument Int(int v) { return {ArgumentKind::Int, v, static_cast<float>(v), v != 0, {}}; }
    static Argument Float(float v) { return {ArgumentKind::Float, static_cast<int>(v), v, v != 0, {}}; }
    static Argument Bool(bool v) { return {ArgumentKind::Bool, v ? 1 : 0, v ? 1.0f : 0.0f, v, {}}; }
    static Argument String(std::string v) { return {ArgumentKind::String, 0, 0, false, std::move(v)}; }

    // From a scene value: null or absent gives None; numbers give Int when integral, else Float. Nothing for
    // other kinds and for numbers out of an int's or a float's range.
    [[nodiscard]] static std::optional<Argument> FromJson(const nlohmann::json& value);
    std::string ToString() const;
};

}  // namespace engine
