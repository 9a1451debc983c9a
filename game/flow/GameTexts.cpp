#include "game/flow/GameTexts.h"

#include "kit/localization/LocalizationManager.h"

namespace GameTexts {
using Tamber::Localization::LocalizationManager;

std::string Get(const std::string& key) {
    return LocalizationManager::IsInstanceExists() ? LocalizationManager::instance()->GetLocalizedValue(key)
                                                   : key;
}

std::string Numbered(const std::string& key, int number, const std::string& fallback) {
    std::string text = Get(key);
    const size_t at = text.find("{0}");
    if (at == std::string::npos) return fallback + std::to_string(number);
    return text.replace(at, 3, std::to_string(number));
}

bool Ready() {
    return !LocalizationManager::IsInstanceExists() || LocalizationManager::instance()->isReady();
}
}  // namespace GameTexts
