/*
 * Builds the answers from their defaults, overwriting one bool for each key of the JSON object.
 * The first unknown key or non-bool value ends the reading, and the partly filled answers are
 * dropped.
 */
#include "app/fakeads/FakeAdsAnswers.h"

#include <nlohmann/json.hpp>

namespace app {

std::optional<FakeAdsAnswers> ReadFakeAdsAnswers(const nlohmann::json& value, std::string& error) {
    if (!value.is_object()) {
        error = "fakeAds must be {\"interstitialReady\": true, ...}";
        return std::nullopt;
    }
    FakeAdsAnswers answers;
    // Maps each accepted key to the member it sets; a new answer needs a row here to be readable.
    const std::pair<const char*, bool FakeAdsAnswers::*> keys[] = {
        {"interstitialReady", &FakeAdsAnswers::interstitialReady},
        {"rewardedReady", &FakeAdsAnswers::rewardedReady},
        {"failToPresent", &FakeAdsAnswers::failToPresent},
        {"combinedDismissal", &FakeAdsAnswers::combinedDismissal},
        {"noAds", &FakeAdsAnswers::noAds},
        {"neverAnswers", &FakeAdsAnswers::neverAnswers}};
    for (const auto& [key, item] : value.items()) {
        // Stays null when no name matches, which marks the key as unknown.
        bool FakeAdsAnswers::*field = nullptr;
        for (const auto& [name, member] : keys)
            if (key == name) field = member;
        if (!field) {
            error = "fakeAds has no answer \"" + key + "\"";
            return std::nullopt;
        }
        if (!item.is_boolean()) {
            error = "fakeAds." + key + " must be true or false";
            return std::nullopt;
        }
        // {"noAds": true} changes noAds alone; an empty object returns the defaults.
        answers.*field = item.get<bool>();
    }
    return answers;
}

}  // namespace app
