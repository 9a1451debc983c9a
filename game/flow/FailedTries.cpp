/*
 * Keeps a persistent counter of unsuccessful tries for each level. Reads go straight to the stored
 * settings, while Count writes through Progress and builds on Get, so a damaged entry starts again
 * from 0.
 */
#include "game/flow/FailedTries.h"

#include <limits>
#include <optional>

#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "game/flow/Progress.h"

std::string FailedTries::Key(int level) {
    return std::string(KEY_PREFIX) + std::to_string(level);
}

int FailedTries::Get(int level) {
    const std::string key = Key(level);
    const engine::StoredSettings* settings = engine::StoredSettings::Current();
    const std::optional<engine::StoredValue> value = settings ? settings->Get(key) : std::nullopt;
    if (!value) return 0;
    if (const int* count = value->AsInt(); count && *count >= 0) return *count;
    engine::Log::Error("FailedTries: the stored \"" + key + "\" (" + value->ToString() +
                       ") is not a count of tries; it reads as 0");
    return 0;
}

int FailedTries::Count(int level) {
    const int count = Get(level);
    // At the largest int the count stays put, because adding one would overflow.
    const int next = count < std::numeric_limits<int>::max() ? count + 1 : count;
    Progress::Set(Key(level), next);
    Progress::Flush();
    return next;
}
