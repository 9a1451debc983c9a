// A hold on game time: while any hold lives game time stands still, whatever time scale is set meanwhile;
// the scale last set comes back when the last hold ends. Holds from different owners stack.
#pragma once

#include "engine/time/Time.h"

namespace engine {

class TimeHold {
public:
    TimeHold() { ++Time::holds_; }
    ~TimeHold() { --Time::holds_; }
    TimeHold(const TimeHold&) = delete;
    TimeHold& operator=(const TimeHold&) = delete;
};

}  // namespace engine
