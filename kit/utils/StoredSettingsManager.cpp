/*
 * Reads and writes single values in the current stored settings, looking the store up anew on each
 * call. Writes go through Writable and are dropped with a logged error when there is no store;
 * reads then quietly return the caller's default.
 */
#include "kit/utils/StoredSettingsManager.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/settings/StoredSettings.h"

namespace Tamber::Utils {
namespace {
// The store to write to, or nullptr with the dropped key logged.
engine::StoredSettings* Writable(const std::string& key) {
    // The store is not cached, so callers must handle null each time and a later call can succeed
    // once a store exists.
    engine::StoredSettings* settings = engine::StoredSettings::Current();
    if (!settings) engine::Log::Error("StoredSettingsManager: no stored settings; \"" + key + "\" not saved");
    return settings;
}
}  // namespace

// Registers "Tamber.Utils.StoredSettingsManager" (name, fields, methods); called by RegisterKitTypes().
void RegisterStoredSettingsManager() {
    engine::Register<StoredSettingsManager>("Tamber.Utils.StoredSettingsManager");
}

void StoredSettingsManager::SetInt(const std::string& key, int value) {
    if (engine::StoredSettings* settings = Writable(key)) {
        settings->SetInt(key, value);
        // Flushed after every single value, so saving many values in a row costs one flush each.
        // The string and float setters follow the same order: set first, then flush.
        settings->Flush();
    }
}

int StoredSettingsManager::GetInt(const std::string& key, int defaultValue) {
    const engine::StoredSettings* settings = engine::StoredSettings::Current();
    // The default serves twice: it is the result when there is no store, and it is passed on to
    // the store's own lookup otherwise.
    return settings ? settings->GetInt(key, defaultValue) : defaultValue;
}

void StoredSettingsManager::SetString(const std::string& key, const std::string& value) {
    if (engine::StoredSettings* settings = Writable(key)) {
        settings->SetString(key, value);
        settings->Flush();
    }
}

std::string StoredSettingsManager::GetString(const std::string& key, const std::string& defaultValue) {
    const engine::StoredSettings* settings = engine::StoredSettings::Current();
    return settings ? settings->GetString(key, defaultValue) : defaultValue;
}

void StoredSettingsManager::SetFloat(const std::string& key, float value) {
    if (engine::StoredSettings* settings = Writable(key)) {
        settings->SetFloat(key, value);
        settings->Flush();
    }
}

float StoredSettingsManager::GetFloat(const std::string& key, float defaultValue) {
    const engine::StoredSettings* settings = engine::StoredSettings::Current();
    return settings ? settings->GetFloat(key, defaultValue) : defaultValue;
}

}  // namespace Tamber::Utils
