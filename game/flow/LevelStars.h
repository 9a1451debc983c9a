// The stars a level earns: the rule from tries to stars, and each level's best stars and its tries since
// its last win, kept in the stored settings under keys of their own beside the progress keys.
#pragma once

#include <string>

// A try is one shot at a level (the ball released) that did not win it: a loss, or a shot given up by
// Retry or Home from the pause popup before its outcome came. A win earns stars by the try it came at:
// the first try 3 stars, the second or third 2, any later one 1. A level keeps its best stars (a later,
// worse win never lowers them), and its tries start over at each win, so a replay can earn three.
// Level numbers count from 0, as "current_level" does. Reads and writes go quietly to defaults when no
// store is open.
class LevelStars {
public:
    static constexpr int kMaxStars = 3;

    // "stars_<level>": the best stars a win of the level earned, 1 to 3; absent until its first win.
    static std::string StarsKey(int level);
    // "tries_<level>": the tries at the level since its last win; absent (or 0) before its first try.
    static std::string TriesKey(int level);

    // Stars of a win that came after `triesBefore` tries that did not win.
    static int StarsForTries(int triesBefore);

    // The level's best stars, 0 when it was never won (or its stored value is damaged, which is logged).
    static int Best(int level);
    // The level's tries since its last win (0 when none, or damaged, which is logged).
    static int Tries(int level);

    // One try that did not win; stored and flushed at once.
    static void CountTry(int level);
    // A win: the stars it earned. The best is kept, the tries start over; stored and flushed at once.
    static int RecordWin(int level);

    // The levels 0 .. levelCount - 1 that have stars, as "stage 1: 3 stars, stage 2: 2 stars" (numbered
    // from 1, as the list and the stage label show them); empty when none has.
    static std::string Listing(int levelCount);

private:
    // A stored count that must be a whole number from 0 to `most`; anything else reads as 0, logged.
    static int ReadCount(const std::string& key, int most);
};
