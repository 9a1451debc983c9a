/*
 * Reads and writes integers by key, looking up the current settings store on every call. Without
 * an open store, reads return a default and a write is logged and dropped. Level reads also check
 * the stored type and range, which plain reads leave to the store. Setting a value does not flush
 * it; that is a separate call for the caller to make.
 */
#include "game/flow/Progress.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"

int Progress::Get(std::string_view key, int defaultValue) {
    const engine::StoredSettings* settings = engine::StoredSettings::Current();
    return settings ? settings->GetInt(key, defaultValue) : defaultValue;
}

int Progress::GetLevel(std::string_view key) {
    const engine::StoredSettings* settings = engine::StoredSettings::Current();
    const std::optional<engine::StoredValue> value = settings ? settings->Get(key) : std::nullopt;
    // A missing key or store means no progress yet, so it returns 0 without logging an error.
    if (!value) return 0;
    // An integer 3 returns here and a float 3.0 passes the next test as 3, while -1 and 3.5 fail
    // both and are logged. The float's upper limit is half the int maximum, so the cast can't
    // overflow.
    if (const int* whole = value->AsInt(); whole && *whole >= 0) return *whole;
    // A float that holds a whole number is taken as that number.
    if (const float* number = value->AsFloat(); number && std::isfinite(*number) && *number >= 0 &&
                                                std::floor(*number) == *number &&
                                                *number <= float(std::numeric_limits<int>::max() / 2))
        return static_cast<int>(*number);
    engine::Log::Error("Progress: the stored \"" + std::string(key) + "\" (" + value->ToString() +
                       ") is not a level number; it reads as no progress");
    return 0;
}

void Progress::Set(std::string_view key, int value) {
    engine::StoredSettings* settings = engine::StoredSettings::Current();
    if (!settings) {
        engine::Log::Error("Progress: no stored settings open; \"" + std::string(key) + "\" not stored");
        return;
    }
    settings->SetInt(key, value);
}

void Progress::Flush() {
    if (engine::StoredSettings* settings = engine::StoredSettings::Current()) settings->Flush();
}
