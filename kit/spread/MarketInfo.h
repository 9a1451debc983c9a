// The app market this build is distributed through, as shipped with the app.
#pragma once

#include <string>
#include <tuple>

#include "engine/json/JsonFields.h"

namespace Tamber::Spread {

struct MarketInfo {
    std::string marketId;       // sent to the promotion server with every request
    std::string marketPackage;  // the market app's package; the device is asked whether it is installed
};

}  // namespace Tamber::Spread

template <>
struct engine::JsonFields<Tamber::Spread::MarketInfo> {
    using M = Tamber::Spread::MarketInfo;
    static constexpr auto fields = std::make_tuple(engine::JsonField("marketId", &M::marketId),
                                                   engine::JsonField("marketPackage", &M::marketPackage));
};
