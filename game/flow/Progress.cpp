#include "game/flow/Progress.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"

int Progress::Get(std::string_view key, int defaultValue) {
    const engine::StoredSettings* settings = engine::StoredSettings::Current();
    return settings ? settings->GetInt(key, defaultValue) : defaultValue;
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
