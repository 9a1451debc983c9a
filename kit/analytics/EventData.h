// The payload of a custom analytics event: a flat list of text pairs, sent to the Android side as JSON.
#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/json/JsonFields.h"

namespace Tamber::Analytics {

// One key and its value.
struct EventDataPair {
    std::string key;
    std::string value;
};

// The pairs of one event, in the order they were added.
struct EventData {
    // Text keys to text values, enumerated in insertion order.
    using Dictionary = std::vector<std::pair<std::string, std::string>>;

    std::vector<EventDataPair> eventData;

    EventData() = default;
    // One pair per entry, in the dictionary's order.
    explicit EventData(const Dictionary& dictionary) {
        eventData.reserve(dictionary.size());
        for (const auto& [key, value] : dictionary) eventData.push_back(EventDataPair{key, value});
    }
};

}  // namespace Tamber::Analytics

template <>
struct engine::JsonFields<Tamber::Analytics::EventDataPair> {
    static constexpr auto fields =
        std::make_tuple(engine::JsonField("key", &Tamber::Analytics::EventDataPair::key),
                        engine::JsonField("value", &Tamber::Analytics::EventDataPair::value));
};

template <>
struct engine::JsonFields<Tamber::Analytics::EventData> {
    static constexpr auto fields =
        std::make_tuple(engine::JsonField("eventData", &Tamber::Analytics::EventData::eventData));
};
