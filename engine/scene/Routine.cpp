/*
 * Builds the wait records that routines suspend on and logs exceptions that escape a routine. Each
 * record carries the current frame number, which keeps a timed, conditional or next-frame wait
 * from ending in the frame it began.
 */
#include "engine/scene/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // No exception may leave a routine: note it and end the routine.
    try {
        // Rethrows the exception in flight so that the handlers below can tell its type.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

detail::WaitAwaiter WaitForSeconds(float seconds) {
    // The record holds a clock reading, not a duration: 1.5 seconds asked for at time 12 gives
    // until = 13.5.
    return {{RoutineWait::Kind::ScaledTime, Time::time() + seconds, {}, Time::frameCount()}};
}

detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return {{RoutineWait::Kind::RealTime, Time::unscaledTime() + seconds, {}, Time::frameCount()}};
}

detail::WaitAwaiter WaitForEndOfFrame() {
    return {{RoutineWait::Kind::EndOfFrame, 0, {}, Time::frameCount()}};
}

detail::WaitAwaiter NextFrame() {
    return {{RoutineWait::Kind::NextFrame, 0, {}, Time::frameCount()}};
}

detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {{RoutineWait::Kind::Condition, 0, std::move(condition), Time::frameCount()}};
}

}  // namespace engine
