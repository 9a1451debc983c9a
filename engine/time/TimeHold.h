// A hold on game time: while any hold lives game time stands still, whatever time scale is set meanwhile;
// the scale last set comes back when the last hold ends. Holds from different owners stack.
#pragma once

#include "engine/time/Time.h"

namespace engine {

class TimeHold {
public:
    TimeHold() : generation_(Time::holdGeneration_) { ++Time::holds_; }
    // A hold made before Time::Reset was let go by the reset.
    ~TimeHold() {
        if (generation_ == Time::holdGeneration_) --Time::holds_;
    }
    TimeHold(const TimeHold&) = delete;
    TimeHold& operator=(const TimeHold&) = delete;

private:
    unsigned generation_;
};

}  // namespace engine
