// Decides the game's language once (Simplified Chinese or the other one), loads that table of texts and
// answers lookups by key.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/platform/Application.h"
#include "engine/reflect/EnumNames.h"
#include "kit/utils/Singleton.h"

namespace Tamber::Localization {

class LocalizationManager : public Utils::Singleton<LocalizationManager> {
public:
    enum class Language { NONE = 0, ENGLISH = 1, CHINESE = 2 };

    Language defaultyLanguage = Language::NONE;  // NONE follows the device
    std::shared_ptr<engine::TextAsset> localizationChineseSimplified;
    std::shared_ptr<engine::TextAsset> localizationOthers;

    // Chinese unless set to ENGLISH; with NONE only a Simplified Chinese device counts.
    bool isChinese() const;
    // The table has been loaded completely.
    bool isReady() const { return ready; }
    // The key's text once loaded; the key itself before that, and for a key the table does not have.
    std::string GetLocalizedValue(const std::string& key) const;

    // A language chosen on the command line: every manager created afterwards uses it in place of the
    // scene's defaultyLanguage. nullopt goes back to the scene's choice.
    static void SetLanguageOverride(std::optional<Language> language) { languageOverride = language; }
    // The choice that stands for a device language: CHINESE for Simplified Chinese, else ENGLISH.
    static Language LanguageFor(engine::SystemLanguage language);

    void Awake() override;
    void Start() override;

private:
    // Fills the dictionary from the table; false (and logged) when it is not a table or repeats a key.
    [[nodiscard]] bool Load(const engine::TextAsset& table);

    bool ready = false;
    std::map<std::string, std::string, std::less<>> localizedText;

    static inline std::optional<Language> languageOverride;
};

}  // namespace Tamber::Localization

template <>
struct engine::EnumNames<Tamber::Localization::LocalizationManager::Language> {
    static constexpr std::string_view names[] = {"NONE", "ENGLISH", "CHINESE"};
};
