// Tasks: C++20 coroutines owned by a component ("deferred steps").
//
//   vx::Task Foo::flash() {
//       setColor(hit);
//       co_await vx::waitRealSeconds(0.1f);   // runs on while the game is frozen
//       setColor(normal);
//       co_await vx::waitSeconds(0.5f);       // scaled: holds at time scale 0
//       co_await vx::nextFrame();
//       co_await vx::endOfFrame();
//       co_await vx::waitUntil([&] { return ready; });
//       co_await otherTask();                  // runs a nested task to its end
//   }
//   startTask(flash());
//
// A started task runs at once up to its first wait. Waits resume in the frame
// phase World::frame documents (time, next frame and predicate waits in phase 4,
// end of frame in phase 7), never in the same phase they were entered in.
// A task is stopped (its frame destroyed) when its owner's object is
// deactivated or destroyed, or by stopTask; disabling the component alone does
// not stop it. Stopping from inside the task itself takes effect at its next
// wait, so a task may safely destroy its own object.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace vx {

struct TaskState;

class Task {
public:
    struct promise_type {
        TaskState* state = nullptr;
        std::coroutine_handle<promise_type> parent{};
        std::exception_ptr error;

        Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a task runs it inside the awaiting one until it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };
    Awaiter operator co_await() & { return Awaiter{handle_}; }
    Awaiter operator co_await() && { return Awaiter{handle_}; }

private:
    Handle handle_{};
};

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, ScaledTime, RealTime, Predicate };

// The waits. Each records itself on the running task's state.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};

// Scaled seconds (the time scale stretches them; 0 holds them).
inline WaitAwaiter waitSeconds(double s) { return {WaitKind::ScaledTime, s, {}}; }
// Real seconds (advance whatever the time scale).
inline WaitAwaiter waitRealSeconds(double s) { return {WaitKind::RealTime, s, {}}; }
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline WaitAwaiter waitUntil(std::function<bool()> predicate) {
    return {WaitKind::Predicate, 0, std::move(predicate)};
}

}  // namespace vx
