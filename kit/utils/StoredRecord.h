// A record kept in two places: the last accepted download in the stored settings, else the text shipped
// with the app. A stored text that no longer parses is logged and passed over for the shipped one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"
#include "engine/settings/StoredSettings.h"

namespace Tamber::Utils {

// `owner` and `what` name the record in the log ("AdsManager", "ads configuration"); `shipped` may be
// null. Nothing when neither place holds a record that parses.
template <class T>
[[nodiscard]] std::optional<T> LoadStoredOrShipped(std::string_view storedKey,
                                                   const engine::TextAsset* shipped, std::string_view owner,
                                                   std::string_view what) {
    std::string text;
    if (const engine::StoredSettings* settings = engine::StoredSettings::Current())
        text = settings->GetString(storedKey);
    if (!text.empty()) {
        engine::JsonReadResult<T> stored = engine::FromJson<T>(text);
        if (stored) return std::move(*stored);
        engine::Log::Error(std::string(owner) + ": the stored " + std::string(what) + " does not parse (" +
                           stored.error + "); using the shipped one");
    }
    if (!shipped) return std::nullopt;
    engine::JsonReadResult<T> fromFile = engine::FromJson<T>(shipped->text);
    if (!fromFile) {
        engine::Log::Error(std::string(owner) + ": the shipped " + std::string(what) + " \"" + shipped->name +
                           "\" does not parse: " + fromFile.error);
        return std::nullopt;
    }
    return std::move(*fromFile);
}

}  // namespace Tamber::Utils
