// A table of localized texts as shipped: {"items": [{"key": ..., "value": ...}, ...]}.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "engine/json/JsonFields.h"

namespace Tamber::Localization {

// Pairs each text with its key and ties both to their JSON names. The items form a plain list, so
// the type itself does not rule out repeated keys, and finding a text by key takes a search or a
// separate index.
struct LocalizationItem {
    std::string key;
    std::string value;
};

struct LocalizationData {
    std::vector<LocalizationItem> items;
};

}  // namespace Tamber::Localization

template <>
struct engine::JsonFields<Tamber::Localization::LocalizationItem> {
    // The quoted names must match the shipped tables; the C++ members may be renamed freely.
    static constexpr auto fields =
        std::make_tuple(engine::JsonField("key", &Tamber::Localization::LocalizationItem::key),
                        engine::JsonField("value", &Tamber::Localization::LocalizationItem::value));
};

template <>
struct engine::JsonFields<Tamber::Localization::LocalizationData> {
    static constexpr auto fields =
        std::make_tuple(engine::JsonField("items", &Tamber::Localization::LocalizationData::items));
};
