// How often each level has been tried and not won, in the stored settings ("fails_<level>", an int per
// level template): a lost play counts one, and so does a restart from the pause popup in the middle of a
// play. A win leaves the count as it is, so a level replayed later still offers its hint.
#pragma once

#include <string>
#include <string_view>

class FailedTries {
public:
    static constexpr std::string_view KEY_PREFIX = "fails_";

    static std::string Key(int level);
    // The count of a level template; 0 when none is stored, or when the stored value is damaged (logged).
    static int Get(int level);
    // One more failed try, stored and flushed at once (an app closed on the lose screen keeps it); the
    // count it reaches.
    static int Count(int level);
};
