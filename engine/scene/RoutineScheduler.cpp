#include "engine/scene/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

void DestroyChain(Routine::Handle handle) {
    if (!handle) return;
    DestroyChain(handle.promise().child);
    handle.promise().child = {};
    handle.destroy();
}

// Resumes a routine, then runs every routine it newly awaits up to its first wait; a finished child
// lets its parent go on at once.
void Drive(Routine::Handle handle) {
    handle.resume();
    while (!handle.done() && handle.promise().wait.kind == RoutineWait::Kind::Child) {
        Routine::Handle child = handle.promise().child;
        if (!child) {
            handle.promise().wait = {RoutineWait::Kind::NextFrame, 0, {}, Time::frameCount()};
            return;
        }
        Drive(child);
        if (!child.done()) return;
        DestroyChain(child);
        handle.promise().child = {};
        handle.resume();
    }
}

}  // namespace

RoutineScheduler::RoutineScheduler() {
    routines_.reserve(64);
    delayedCalls_.reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
    DestroyAll();
}

// ---- routines ----

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!owner.gameObject().activeInHierarchy() || owner.destroyPending()) {
        Log::Error("StartRoutine: \"" + owner.gameObject().name() +
                   "\" is inactive; the routine does not run");
        return 0;
    }
    Routine::Handle handle = routine.Release();
    if (!handle) return 0;
    const RoutineId id = nextId_++;
    // Slots keep their index until the end of the frame (Compact), though the vector may grow meanwhile.
    const size_t index = routines_.size();
    routines_.push_back({&owner, handle, id, false, true});
    Drive(handle);
    RoutineSlot& slot = routines_[index];
    slot.running = false;
    if (slot.handle.done() || slot.stopRequested) {
        Destroy(slot);
        return 0;
    }
    return id;
}

void RoutineScheduler::Destroy(RoutineSlot& slot) {
    if (!slot.handle) return;
    DestroyChain(slot.handle);
    slot.handle = {};
    slot.owner = nullptr;
    dirty_ = true;
}

void RoutineScheduler::Stop(RoutineId id) {
    if (id == 0) return;
    for (RoutineSlot& slot : routines_) {
        if (slot.id != id || !slot.handle) continue;
        // A routine cannot be torn down while it runs (or while one it started runs); it ends when it next
        // suspends.
        if (slot.running) {
            slot.stopRequested = true;
        } else {
            Destroy(slot);
        }
        return;
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (RoutineSlot& slot : routines_) {
        if (slot.owner != &owner || !slot.handle) continue;
        if (slot.running) {
            slot.stopRequested = true;
        } else {
            Destroy(slot);
        }
    }
}

void RoutineScheduler::DestroyAll() {
    for (RoutineSlot& slot : routines_) Destroy(slot);
}

bool RoutineScheduler::Step(Routine::Handle handle, Phase phase) {
    RoutineWait& wait = handle.promise().wait;
    if (wait.kind == RoutineWait::Kind::Child) {
        Routine::Handle child = handle.promise().child;
        if (child && !child.done()) Step(child, phase);
        if (child && !child.done()) return false;
        DestroyChain(child);
        handle.promise().child = {};
        Drive(handle);
        return true;
    }
    const bool sameFrame = wait.frame == Time::frameCount();
    bool ready = false;
    switch (wait.kind) {
        case RoutineWait::Kind::EndOfFrame:
            ready = phase == Phase::EndOfFrame;
            break;
        case RoutineWait::Kind::NextFrame:
            ready = phase == Phase::Frame && !sameFrame;
            break;
        case RoutineWait::Kind::ScaledTime:
            ready = phase == Phase::Frame && !sameFrame && Time::time() + kDueTimeSlack >= wait.until;
            break;
        case RoutineWait::Kind::RealTime:
            ready = phase == Phase::Frame && !sameFrame && Time::unscaledTime() + kDueTimeSlack >= wait.until;
            break;
        case RoutineWait::Kind::Condition:
            ready = phase == Phase::Frame && !sameFrame && (!wait.condition || wait.condition());
            break;
        case RoutineWait::Kind::Child:
            break;
    }
    if (!ready) return false;
    wait.condition = nullptr;
    Drive(handle);
    return true;
}

void RoutineScheduler::RunRoutines(Phase phase) {
    // Routines started during this pass wait for the next one (an end-of-frame wait begun at the end of a
    // frame means the end of the next frame).
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!routines_[i].handle || routines_[i].owner->destroyPending()) continue;
        routines_[i].running = true;
        Step(routines_[i].handle, phase);
        RoutineSlot& slot = routines_[i];  // the vector may have grown while the routine ran
        slot.running = false;
        if (slot.handle && (slot.handle.done() || slot.stopRequested)) Destroy(slot);
    }
}

// ---- delayed calls ----

void RoutineScheduler::Invoke(Component& owner, const MethodInfo& method, float delay) {
    delayedCalls_.push_back({&owner, &method, Time::time() + delay});
}

void RoutineScheduler::CancelInvokes(const Component& owner) {
    for (DelayedCall& call : delayedCalls_) {
        if (call.owner == &owner) {
            call.owner = nullptr;
            dirty_ = true;
        }
    }
}

bool RoutineScheduler::IsInvoking(const Component& owner) const {
    return std::any_of(delayedCalls_.begin(), delayedCalls_.end(),
                       [&](const DelayedCall& c) { return c.owner == &owner; });
}

void RoutineScheduler::RunDelayedCalls() {
    // Calls made from a delayed call wait at least until the next frame, even with no delay.
    const size_t count = delayedCalls_.size();
    for (size_t i = 0; i < count; ++i) {
        DelayedCall call = delayedCalls_[i];
        if (!call.owner || call.owner->destroyPending() || Time::time() + kDueTimeSlack < call.due) continue;
        delayedCalls_[i].owner = nullptr;
        dirty_ = true;
        call.method->call(*call.owner, Argument{});
    }
}

void RoutineScheduler::Compact() {
    if (!dirty_) return;
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return !s.handle; }),
        routines_.end());
    delayedCalls_.erase(std::remove_if(delayedCalls_.begin(), delayedCalls_.end(),
                                       [](const DelayedCall& c) { return !c.owner; }),
                        delayedCalls_.end());
    dirty_ = false;
}

}  // namespace engine
