// The outcome of a full-screen ad as the Android side reports it in a combined dismissal message.
#pragma once

#include <tuple>

#include "engine/json/JsonFields.h"

namespace Tamber::Bridge {

struct AdsResult {
    bool clicked = false;
    bool rewarded = false;
};

}  // namespace Tamber::Bridge

template <>
struct engine::JsonFields<Tamber::Bridge::AdsResult> {
    static constexpr auto fields =
        std::make_tuple(engine::JsonField("clicked", &Tamber::Bridge::AdsResult::clicked),
                        engine::JsonField("rewarded", &Tamber::Bridge::AdsResult::rewarded));
};
