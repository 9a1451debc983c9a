// Easing curves (Robert Penner's set) that shape a tween's progress, and their names for scene files.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Every curve, in declaration order; for editors, name tables and tests.
inline constexpr std::array<Ease, 31> AllEases{
    Ease::Linear,      Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,  Ease::OutCubic,
    Ease::InOutCubic,  Ease::InQuart,   Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,  Ease::OutQuint,
    Ease::InOutQuint,  Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

// The eased progress at t, with t clamped to [0, 1] (NaN counts as 0). Every curve gives exactly 0 at 0 and
// exactly 1 at 1; Back and Elastic leave [0, 1] in between (Back overshoots with the usual 1.70158).
float Evaluate(Ease ease, float t);

// Finds a curve by name for scene files. Case, '-', '_' and spaces are ignored and an "ease" prefix is
// optional, so "easeOutQuad", "OutQuad", "outquad", "ease-out-quad" and "linear" all work. Unknown names
// give nullopt; the caller reports where the name came from.
std::optional<Ease> EaseFromName(std::string_view name);

// The curve's name as spelled in the enum ("OutQuad"); EaseFromName reads it back.
std::string_view EaseName(Ease ease);

}  // namespace engine
