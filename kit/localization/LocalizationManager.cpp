/*
 * Chooses one of two text tables and fills the dictionary that lookups read. Awake settles the
 * language, Start picks the table through isChinese() and hands it to Load, and only a complete
 * load sets ready. Until then GetLocalizedValue returns the key itself, so code that needs the
 * real text has to wait for isReady().
 */
#include "kit/localization/LocalizationManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"
#include "engine/reflect/Registry.h"
#include "kit/localization/LocalizationData.h"

namespace Tamber::Localization {
// Registers "Tamber.Localization.LocalizationManager" (name, fields, methods); called by RegisterKitTypes().
void RegisterLocalizationManager() {
    engine::Register<LocalizationManager>("Tamber.Localization.LocalizationManager")
        .Field("defaultyLanguage", &LocalizationManager::defaultyLanguage)
        .Field("localizationChineseSimplified", &LocalizationManager::localizationChineseSimplified)
        .Field("localizationOthers", &LocalizationManager::localizationOthers);
}

LocalizationManager::Language LocalizationManager::LanguageFor(engine::SystemLanguage language) {
    return language == engine::SystemLanguage::ChineseSimplified ? Language::CHINESE : Language::ENGLISH;
}

bool LocalizationManager::isChinese() const {
    if (defaultyLanguage == Language::ENGLISH) return false;
    return defaultyLanguage == Language::CHINESE ||
           engine::Application::DeviceLanguage() == engine::SystemLanguage::ChineseSimplified;
}

void LocalizationManager::Awake() {
    Singleton::Awake();
    // Has to be done before Start, which chooses the table by this value; LocalizedObject::Start
    // reads it through isChinese() as well.
    if (languageOverride) defaultyLanguage = *languageOverride;
}

void LocalizationManager::Start() {
    const std::shared_ptr<engine::TextAsset>& table =
        isChinese() ? localizationChineseSimplified : localizationOthers;
    // With no table ready stays false, so lookups keep returning keys and LocalizedText goes on
    // waiting.
    if (!table) return;
    if (Load(*table)) ready = true;
}

bool LocalizationManager::Load(const engine::TextAsset& table) {
    const std::string where = "LocalizationManager: table \"" + table.name + "\"";
    // The last argument turns exceptions off: malformed text gives a discarded value, tested next.
    const nlohmann::json parsed = nlohmann::json::parse(table.text, nullptr, false);
    if (parsed.is_discarded()) {
        engine::Log::Error(where + " is not JSON");
        return false;
    }
    // The order matters: operator[] on a const object needs the key to exist, so contains() comes
    // first.
    if (!parsed.is_object() || !parsed.contains("items") || !parsed["items"].is_array()) {
        engine::Log::Error(where + " has no \"items\" list");
        return false;
    }
    const engine::JsonReadResult<LocalizationData> data = engine::FromJson<LocalizationData>(parsed);
    if (!data) {
        engine::Log::Error(where + ": " + data.error);
        return false;
    }
    localizedText.clear();
    for (const LocalizationItem& item : data->items) {
        // For the keys a, b, a the third emplace inserts nothing and the load fails. The entries
        // for a and b stay in the map, but ready is not set, so GetLocalizedValue does not look at
        // them.
        if (!localizedText.emplace(item.key, item.value).second) {
            engine::Log::Error(where + " repeats the key \"" + item.key + "\"");
            return false;
        }
    }
    return true;
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
    if (ready) {
        if (const auto it = localizedText.find(key); it != localizedText.end()) return it->second;
    }
    return key;
}

}  // namespace Tamber::Localization
