// Runs the routines and delayed calls components start: resumes each routine when what it waits for has
// come, and makes each delayed call when it falls due, on scaled time.
#pragma once

#include <vector>

#include "engine/scene/Routine.h"

namespace engine {

class Component;
struct MethodInfo;

// How far short of its due time a wait or a delayed call still counts as due: frame times summed in
// floating point land a little off.
inline constexpr double kDueTimeSlack = 1e-5;

// Routines and calls run in the order they were started. Their owners are never called once destroyed
// (their routines stop and their calls are cancelled before they go); routines started or calls made
// during a pass wait for the next one. Slots close their gaps at the end of the frame.
class RoutineScheduler {
public:
    // The two points of the frame at which routines are resumed.
    enum class Phase { Frame, EndOfFrame };

    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. 0 when it does not run (an inactive or destroyed
    // owner) or has already finished.
    RoutineId Start(Component& owner, Routine routine);
    // A routine that is running (or is starting one that runs) ends when it next suspends.
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    // Ends every routine at once, without resuming any (the world is going away).
    void DestroyAll();
    // Resumes every routine whose wait is over at this point of the frame.
    void RunRoutines(Phase phase);

    void Invoke(Component& owner, const MethodInfo& method, float delay);
    void CancelInvokes(const Component& owner);
    bool IsInvoking(const Component& owner) const;
    // Makes every delayed call that has fallen due.
    void RunDelayedCalls();

    // Frees the slots of ended routines and of made or cancelled calls.
    void Compact();

private:
    struct RoutineSlot {
        Component* owner = nullptr;
        Routine::Handle handle;
        RoutineId id = 0;
        bool stopRequested = false;
        bool running = false;  // on the stack: resumed, or starting a routine that is running
    };
    struct DelayedCall {
        Component* owner = nullptr;
        const MethodInfo* method = nullptr;
        double due = 0;
    };

    bool Step(Routine::Handle handle, Phase phase);
    void Destroy(RoutineSlot& slot);

    std::vector<RoutineSlot> routines_;
    std::vector<DelayedCall> delayedCalls_;
    RoutineId nextId_ = 1;
    bool dirty_ = false;
};

}  // namespace engine
