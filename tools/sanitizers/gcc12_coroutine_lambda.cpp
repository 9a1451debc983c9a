// gcc 12 destroys a lambda written inside an awaited expression twice; clang does not. The captured
// shared pointer is released twice, so its count drops to zero while main still holds it.
//     g++ -std=c++20 -O1 -g -fsanitize=address tools/sanitizers/gcc12_coroutine_lambda.cpp && ./a.out
// reports a heap-use-after-free under gcc 12.2; clang++ 14 prints "use count at the end: 1". Naming the
// lambda first (auto condition = [value] {...}; co_await WaitUntil(condition);) is right under both, and
// is the form every routine of the game uses (tests/engine/scene/RoutinePatternTests.cpp checks it).
#include <coroutine>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

struct Task {
    struct promise_type {
        std::function<bool()> condition;
        Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

struct Awaiter {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> h) noexcept {
        h.promise().condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

Awaiter WaitUntil(std::function<bool()> condition) {
    return {std::move(condition)};
}

Task Routine(std::shared_ptr<int> value) {
    co_await WaitUntil([value] { return *value > 0; });
    std::printf("resumed with %d\n", *value);
}

// Overwrites the stack the caller used before.
__attribute__((noinline)) void Scribble() {
    volatile char junk[4096];
    for (auto& c : junk) c = 0x55;
}

int main() {
    auto value = std::make_shared<int>(0);
    Task task = Routine(value);
    task.handle.resume();  // runs to the co_await and suspends
    Scribble();
    *value = 1;
    while (!task.handle.promise().condition()) {
    }
    task.handle.promise().condition = nullptr;
    task.handle.resume();
    task.handle.destroy();
    std::printf("use count at the end: %ld (1 expected)\n", value.use_count());
}
