/*
 * Maps progress t onto an easing curve and converts between curves and their names. Evaluate pins
 * both ends, then picks a formula by Ease; the power and bounce families share helpers.
 * EaseFromName and EaseName both search the Names table, so a curve missing from it cannot be
 * parsed and is reported as Linear.
 */
#include "engine/tween/Easing.h"

#include <cmath>
#include <string>

namespace engine {
namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float BackOvershoot = 1.70158f;

float Power(float t, int n) {
    float result = 1;
    for (int i = 0; i < n; ++i) result *= t;
    return result;
}

float InPower(float t, int n) {
    return Power(t, n);
}
// InPower turned half a circle: for n = 2, t = 0.5 gives 1 - 0.25 = 0.75.
float OutPower(float t, int n) {
    return 1 - Power(1 - t, n);
}
// The factor 2^(n-1) makes the first half end at 0.5, where the second begins: for n = 3, 4 *
// 0.125 = 0.5 and 1 - 1/2 = 0.5.
float InOutPower(float t, int n) {
    return t < 0.5f ? Power(2, n - 1) * Power(t, n) : 1 - Power(2 - 2 * t, n) / 2;
}

// Four parabolas that meet at height 1, at t = 1/d1, 2/d1 and 2.5/d1, and end there at t = 1. n1
// is d1 squared, so the first reaches 1 exactly at 1/d1. Each later shift centres t on its
// segment, and the added constant is the low point there: 0.75, 0.9375, 0.984375. Changing one
// number alone opens a jump between segments.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

struct NamedEase {
    Ease ease;
    std::string_view name;
};

constexpr NamedEase Names[] = {
    {Ease::Linear, "Linear"},           {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},         {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},         {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},   {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},       {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},         {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"},   {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},         {Ease::InOutSine, "InOutSine"},
    {Ease::InExpo, "InExpo"},           {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},     {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},         {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},           {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},     {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},   {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},       {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
};

// Lower case without separators, so names compare loosely.
std::string Folded(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (char c : text) {
        if (c == '-' || c == '_' || c == ' ') continue;
        folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return folded;
}

// Whether folded text (lower case) spells an enum name.
bool SpellsName(std::string_view folded, std::string_view name) {
    // Equal lengths are needed before the loop, which indexes both texts by the length of name.
    if (folded.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (folded[i] != (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c)) return false;
    }
    return true;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Written as a negation so that NaN also gives 0. Pinning the ends matters for curves that
    // only come near them: InExpo's formula gives 2^-10, not 0, at t = 0.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return InPower(t, 2);
        case Ease::OutQuad:
            return OutPower(t, 2);
        case Ease::InOutQuad:
            return InOutPower(t, 2);
        case Ease::InCubic:
            return InPower(t, 3);
        case Ease::OutCubic:
            return OutPower(t, 3);
        case Ease::InOutCubic:
            return InOutPower(t, 3);
        case Ease::InQuart:
            return InPower(t, 4);
        case Ease::OutQuart:
            return OutPower(t, 4);
        case Ease::InOutQuart:
            return InOutPower(t, 4);
        case Ease::InQuint:
            return InPower(t, 5);
        case Ease::OutQuint:
            return OutPower(t, 5);
        case Ease::InOutQuint:
            return InOutPower(t, 5);
        case Ease::InSine:
            return 1 - std::cos(t * Pi / 2);
        case Ease::OutSine:
            return std::sin(t * Pi / 2);
        case Ease::InOutSine:
            return (1 - std::cos(Pi * t)) / 2;
        case Ease::InExpo:
            return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, 10 - 20 * t)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
        case Ease::InBack:
            return (BackOvershoot + 1) * t * t * t - BackOvershoot * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (BackOvershoot + 1) * u * u * u + BackOvershoot * u * u;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would halve the dip; the larger constant
            // brings it back to about 0.1.
            constexpr float c = BackOvershoot * 1.525f;
            const float u = 2 * t;
            const float v = 2 * t - 2;
            return t < 0.5f ? (u * u * ((c + 1) * u - c)) / 2 : (v * v * ((c + 1) * v + c) + 2) / 2;
        }
        case Ease::InElastic: {
            // One swing takes 0.3 of t. At t = 1 the sine's argument is -0.75 * c = -pi/2, so the
            // curve arrives at 1.
            constexpr float c = 2 * Pi / 3;
            return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * c);
        }
        case Ease::OutElastic: {
            constexpr float c = 2 * Pi / 3;
            return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * c) + 1;
        }
        case Ease::InOutElastic: {
            // The phase makes the halves meet: at t = 0.5 the argument is -1.125 * c = -pi/2, so s
            // = -1 and both branches give 0.5.
            constexpr float c = 2 * Pi / 4.5f;
            const float s = std::sin((20 * t - 11.125f) * c);
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * s) / 2
                            : std::pow(2.0f, 10 - 20 * t) * s / 2 + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height, and they join at 0.5.
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // A value that matches no case behaves as linear.
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    std::string folded = Folded(name);
    // Accepts prefixed spellings: "ease-in-quad" folds to "easeinquad" and becomes "inquad". The
    // bare word "ease" is left whole and matches no entry.
    if (folded.size() > 4 && folded.compare(0, 4, "ease") == 0) folded.erase(0, 4);
    for (const NamedEase& entry : Names) {
        if (SpellsName(folded, entry.name)) return entry.ease;
    }
    return std::nullopt;
}

// The view points at a string literal, so it stays valid for the whole run.
std::string_view EaseName(Ease ease) {
    for (const NamedEase& entry : Names) {
        if (entry.ease == ease) return entry.name;
    }
    return "Linear";
}

}  // namespace engine
