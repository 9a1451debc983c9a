// The game's texts in the player's language, looked up by key in the text tables: as they stand, or with a
// number put in for "{0}".
#pragma once

#include <string>

namespace GameTexts {
// The key's text; the key itself while no table is ready or when the table has no such key.
std::string Get(const std::string& key);
// The key's text with `number` in place of "{0}"; `fallback` followed by the number when the text has no
// "{0}" (no table, or one without the key).
std::string Numbered(const std::string& key, int number, const std::string& fallback);
// Whether lookups give the table's texts yet (or never will: no text tables in the scene).
bool Ready();
}  // namespace GameTexts
