// The record of the promoted app: its names, picture references, market links and the server's step.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "engine/json/JsonFields.h"

namespace Tamber::Spread {

// A picture reference without "/" names a picture shipped with the app; one with "/" is a web address
// whose picture is downloaded once into the image cache.
struct SpreadConfig {
    std::string zhName;
    std::string enName;
    std::string appId;  // carried along, read by nothing
    std::string iconUrl;
    std::string converZhUrl;
    std::string converEnUrl;
    std::string marketUrl;     // opened when the market app is installed
    std::string marketWebUrl;  // opened when it is not
    int32_t step = 0;          // sent back as "spreadStep"; 1 or more asks for a next record after an opening
};

}  // namespace Tamber::Spread

template <>
struct engine::JsonFields<Tamber::Spread::SpreadConfig> {
    using S = Tamber::Spread::SpreadConfig;
    static constexpr auto fields = std::make_tuple(
        engine::JsonField("zhName", &S::zhName), engine::JsonField("enName", &S::enName),
        engine::JsonField("appId", &S::appId), engine::JsonField("iconUrl", &S::iconUrl),
        engine::JsonField("converZhUrl", &S::converZhUrl), engine::JsonField("converEnUrl", &S::converEnUrl),
        engine::JsonField("marketUrl", &S::marketUrl), engine::JsonField("marketWebUrl", &S::marketWebUrl),
        engine::JsonField("step", &S::step));
};
