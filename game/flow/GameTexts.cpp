/*
 * Looks texts up through the localization manager and puts numbers into their numbered places,
 * falling back to the key when no manager exists.
 */
#include "game/flow/GameTexts.h"

#include "kit/localization/LocalizationManager.h"

namespace GameTexts {
using Tamber::Localization::LocalizationManager;

std::string Get(const std::string& key) {
    return LocalizationManager::IsInstanceExists() ? LocalizationManager::instance()->GetLocalizedValue(key)
                                                   : key;
}

namespace {
// Puts `number` in place of the first "{index}" of `text`; false when it has none.
bool Fill(std::string& text, size_t index, int number) {
    // For index 1 this is "{1}"; a second "{1}" in the same text stays as it is.
    const std::string place = "{" + std::to_string(index) + "}";
    const size_t at = text.find(place);
    if (at == std::string::npos) return false;
    text.replace(at, place.size(), std::to_string(number));
    return true;
}
}  // namespace

std::string Numbered(const std::string& key, int number, const std::string& fallback) {
    std::string text = Get(key);
    return Fill(text, 0, number) ? text : fallback + std::to_string(number);
}

std::string Filled(const std::string& key, std::initializer_list<int> numbers) {
    std::string text = Get(key);
    size_t index = 0;
    // The index moves on even when its place is absent, so later numbers keep their own places.
    for (const int number : numbers) Fill(text, index++, number);
    return text;
}

bool Ready() {
    // Without a manager the answer is true, so a caller that waits for texts does not wait
    // forever.
    return !LocalizationManager::IsInstanceExists() || LocalizationManager::instance()->isReady();
}
}  // namespace GameTexts
