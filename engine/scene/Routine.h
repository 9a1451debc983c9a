// A step sequence run by the frame loop (a C++20 coroutine started on a component), and what it can wait for.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

// Names a started routine; 0 names none.
using RoutineId = uint32_t;

// What a suspended routine waits for before the frame loop resumes it.
struct RoutineWait {
    enum class Kind { NextFrame, ScaledTime, RealTime, EndOfFrame, Condition, Child };
    Kind kind = Kind::NextFrame;
    double until = 0;                 // ScaledTime, RealTime: the clock reading to reach
    std::function<bool()> condition;  // Condition: resume once it answers true
    int64_t frame = 0;                // the frame in which the wait began
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;  // a routine this one awaits

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // Gives the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it as a child: the caller resumes when it has finished.
    bool await_ready() const noexcept { return done(); }
    void await_suspend(Handle parent) noexcept {
        parent.promise().wait = {RoutineWait::Kind::Child, 0, {}, 0};
        parent.promise().child = Release();
    }
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle routine) noexcept { routine.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume after this many seconds of game time (stops while the time scale is 0).
detail::WaitAwaiter WaitForSeconds(float seconds);
// Resume after this many real seconds, whatever the time scale.
detail::WaitAwaiter WaitForSecondsRealtime(float seconds);
// Resume at the end of this frame, after rendering.
detail::WaitAwaiter WaitForEndOfFrame();
// Resume in the next frame.
detail::WaitAwaiter NextFrame();
// Resume in the first frame in which the condition answers true.
detail::WaitAwaiter WaitUntil(std::function<bool()> condition);

}  // namespace engine
