// Names of an enumeration's values in order, for scene files: specialise with `static constexpr
// std::string_view names[] = {...};` to let scenes use names as well as numbers.
#pragma once

#include <string_view>

namespace engine {

template <class E>
struct EnumNames;

}  // namespace engine
