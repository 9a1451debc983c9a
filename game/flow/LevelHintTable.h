// The hints shipped with the levels (levels/hints.json, written by tools/scenes/make_hints.py): for each
// level the turn of a winning aim and the key of a tip that explains an idea where it first appears.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// One level's entry.
struct LevelHint {
    int level = 0;              // the level template, from 0
    std::optional<float> turn;  // degrees from the ball's start, positive to the right; none: no hint
    std::string tip;            // a text table key; empty: no tip
};

class LevelHintTable {
public:
    // The table of `text`; `source` names it in the log. Text that is not such a table gives nothing
    // (logged); a broken entry is left out (logged, with its place) and the others are kept.
    [[nodiscard]] static std::optional<LevelHintTable> Parse(std::string_view text, std::string_view source);

    // The entry of a level template; null when the table has none.
    const LevelHint* Find(int level) const;
    size_t size() const { return hints_.size(); }

private:
    std::map<int, LevelHint> hints_;
};
