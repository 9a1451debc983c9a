/*
 * Rates wins by the tries that came before them and keeps two counts per level in the stored
 * settings. CountTry raises the tries after a shot that did not win; RecordWin reads them, rates
 * the win, raises the best stars if beaten and sets the tries back to 0. The winning shot itself
 * must not go through CountTry first, or a first-try win would earn 2 stars instead of 3.
 */
#include "game/flow/LevelStars.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"

namespace {
// Tries stop counting here; any number past three earns the same one star.
constexpr int kMostTries = 1'000'000;

// Writes and flushes at once, so a killed app keeps what was just decided.
void Store(const std::string& key, int value) {
    engine::StoredSettings* settings = engine::StoredSettings::Current();
    if (!settings) {
        engine::Log::Error("LevelStars: no stored settings open; \"" + key + "\" not stored");
        return;
    }
    settings->SetInt(key, value);
    settings->Flush();
}
}  // namespace

std::string LevelStars::StarsKey(int level) {
    return "stars_" + std::to_string(level);
}

std::string LevelStars::TriesKey(int level) {
    return "tries_" + std::to_string(level);
}

int LevelStars::StarsForTries(int triesBefore) {
    if (triesBefore <= 0) return 3;
    if (triesBefore <= 2) return 2;
    return 1;
}

int LevelStars::ReadCount(const std::string& key, int most) {
    const engine::StoredSettings* settings = engine::StoredSettings::Current();
    // No open store and an absent key both end up empty here and read as 0 without a log line.
    const std::optional<engine::StoredValue> value = settings ? settings->Get(key) : std::nullopt;
    if (!value) return 0;
    // Best allows up to 3, so a stored 4 is logged and reads as 0, and the next win then replaces
    // it.
    if (const int* whole = value->AsInt(); whole && *whole >= 0 && *whole <= most) return *whole;
    engine::Log::Error("LevelStars: the stored \"" + key + "\" (" + value->ToString() +
                       ") is not a count from 0 to " + std::to_string(most) + "; it reads as 0");
    return 0;
}

int LevelStars::Best(int level) {
    return ReadCount(StarsKey(level), kMaxStars);
}

int LevelStars::Tries(int level) {
    return ReadCount(TriesKey(level), std::numeric_limits<int>::max());
}

void LevelStars::CountTry(int level) {
    Store(TriesKey(level), std::min(Tries(level) + 1, kMostTries));
}

int LevelStars::RecordWin(int level) {
    const int tries = Tries(level);
    const int stars = StarsForTries(tries);
    engine::Log::Info("LevelStars: stage " + std::to_string(level + 1) + " won at try " +
                      std::to_string(tries + 1) + ": " + std::to_string(stars) + " of 3 stars");
    engine::StoredSettings* settings = engine::StoredSettings::Current();
    if (!settings) {
        engine::Log::Error("LevelStars: no stored settings open; the stars of stage " +
                           std::to_string(level + 1) + " are not stored");
        // The caller still gets stars to show. Tries reads 0 without a store, so such a win is
        // rated 3.
        return stars;
    }
    if (stars > Best(level)) settings->SetInt(StarsKey(level), stars);
    // The reset is written only where a count exists, so a level won at its first try gets no
    // tries key.
    if (settings->HasKey(TriesKey(level))) settings->SetInt(TriesKey(level), 0);
    // One flush covers both the stars and the reset.
    settings->Flush();
    return stars;
}

std::string LevelStars::Listing(int levelCount) {
    std::string text;
    for (int level = 0; level < levelCount; ++level) {
        const int stars = Best(level);
        if (stars == 0) continue;
        if (!text.empty()) text += ", ";
        text += "stage " + std::to_string(level + 1) + ": " + std::to_string(stars) +
                (stars == 1 ? " star" : " stars");
    }
    return text;
}
