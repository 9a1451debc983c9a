/*
 * Turns the hints JSON into a map from level number to hint, checking each entry on the way. Parse
 * gives up as a whole only when the text is not JSON or lacks a "levels" array; a bad entry costs
 * only itself. ReadEntry returns its reason for a refusal as text, which Parse logs with the
 * entry's position.
 */
#include "game/flow/LevelHintTable.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/json/JsonCheck.h"

namespace {
// A turn further round than this is no aim a level can ask for.
constexpr float kMostTurn = 180.0f;

// Reads one entry into `hint`; the reason it is refused otherwise.
std::optional<std::string> ReadEntry(const nlohmann::json& item, LevelHint& hint) {
    if (!item.is_object()) return engine::json_check::Mismatch("an object", item);
    if (auto error = engine::ReadRequiredJsonField(item, "level", hint.level)) return error;
    if (hint.level < 0) return "\"level\": " + std::to_string(hint.level) + " is below 0";
    float turn = 0;
    // A missing or null turn leaves the hint without one, which is not the same as 0, a straight
    // aim.
    if (item.contains("turn") && !item["turn"].is_null()) {
        if (auto error = engine::ReadJsonField(item, "turn", turn)) return error;
        // Both ends are allowed: 180 and -180 pass, 180.5 is refused.
        if (std::fabs(turn) > kMostTurn)
            return "\"turn\": " + std::to_string(turn) + " is not within -180..180 degrees";
        hint.turn = turn;
    }
    if (auto error = engine::ReadJsonField(item, "tip", hint.tip)) return error;
    return std::nullopt;
}
}  // namespace

std::optional<LevelHintTable> LevelHintTable::Parse(std::string_view text, std::string_view source) {
    const std::string where = "LevelHintTable: " + std::string(source);
    std::string error;
    const std::optional<nlohmann::json> parsed = engine::ParseJson(text, error);
    if (!parsed) {
        engine::Log::Error(where + " is not JSON: " + error + "; no level has a hint or a tip");
        return std::nullopt;
    }
    if (!parsed->is_object() || !parsed->contains("levels") || !(*parsed)["levels"].is_array()) {
        engine::Log::Error(where + " has no \"levels\" list; no level has a hint or a tip");
        return std::nullopt;
    }
    LevelHintTable table;
    const nlohmann::json& levels = (*parsed)["levels"];
    for (size_t i = 0; i < levels.size(); ++i) {
        // A fresh hint for each entry keeps the values of a refused one from leaking into the
        // next.
        LevelHint hint;
        const std::string place = where + ", entry " + std::to_string(i);
        if (auto refused = ReadEntry(levels[i], hint)) {
            engine::Log::Error(place + ": " + *refused + "; the entry is left out");
        } else if (!table.hints_.emplace(hint.level, hint).second) {
            // emplace does not overwrite, so of two entries for level 4 the earlier one is kept.
            engine::Log::Error(place + ": level " + std::to_string(hint.level) +
                               " is listed before; the first entry stands");
        }
    }
    return table;
}

const LevelHint* LevelHintTable::Find(int level) const {
    const auto it = hints_.find(level);
    // The pointer leads into the map, so callers must not keep it longer than the table.
    return it == hints_.end() ? nullptr : &it->second;
}
