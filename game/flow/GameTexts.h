// The game's texts in the player's language, looked up by key in the text tables: as they stand, or with
// numbers put in for "{0}", "{1}" and so on.
#pragma once

#include <initializer_list>
#include <string>

namespace GameTexts {
// The key's text; the key itself while no table is ready or when the table has no such key.
std::string Get(const std::string& key);
// The key's text with `number` in place of "{0}"; `fallback` followed by the number when the text has no
// "{0}" (no table, or one without the key).
std::string Numbered(const std::string& key, int number, const std::string& fallback);
// The key's text with the i-th number in place of "{i}"; places the text lacks are skipped.
std::string Filled(const std::string& key, std::initializer_list<int> numbers);
// Whether lookups give the table's texts yet (or never will: no text tables in the scene).
[[nodiscard]] bool Ready();
}  // namespace GameTexts
