/*
 * Flushes the current store on pause and on quit; a failed flush goes unnoticed here, and without
 * a current store nothing happens.
 */
#include "engine/settings/StoredSettingsModule.h"

#include "engine/settings/StoredSettings.h"

namespace engine {

void StoredSettingsModule::Paused(World&, bool paused) {
    if (paused) {
        if (StoredSettings* settings = StoredSettings::Current()) settings->Flush();
    }
}

void StoredSettingsModule::Quit(World&) {
    if (StoredSettings* settings = StoredSettings::Current()) settings->Flush();
}

}  // namespace engine
