#pragma once

#include "engine/core/Lifetime.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

using RoutineId = int;

namespace detail {
enum class WaitKind { Frame, FixedStep, EndOfFrame, Seconds, RealSeconds, Until };

struct WaitState {
    WaitKind kind = WaitKind::Frame;
    double until = 0.0;
    int frame = 0;
    std::uint64_t pass = 0;
    std::function<bool()> condition;
};
} // namespace detail

// A routine is a coroutine that co_awaits the waits below. Nothing runs until it is started on
// Routines or a RoutineScope. Awaiting another Routine runs that one to its end first. Take
// parameters by value: the routine outlives the call that made it.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        detail::WaitState wait;
        Handle parent;
        Handle inner;
        bool failed = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle self) noexcept;
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // An error ends the whole routine, awaiting ones included; it is logged, never rethrown.
        void unhandled_exception();
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine();

    struct Awaiter {
        Handle inner;
        bool await_ready() const noexcept { return !inner || inner.done(); }
        std::coroutine_handle<> await_suspend(Handle outer) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

private:
    friend class Routines;
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle Release() { return std::exchange(handle_, {}); }
    Handle handle_;
};

namespace detail {
struct Wait {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> condition;

    bool await_ready() const;
    void await_suspend(Routine::Handle routine);
    void await_resume() const noexcept {}
};
} // namespace detail

// Resumes in the next frame, after the Update callbacks.
inline detail::Wait WaitFrame() {
    return {detail::WaitKind::Frame, 0.0, {}};
}
// Resumes after the next fixed step.
inline detail::Wait WaitFixedStep() {
    return {detail::WaitKind::FixedStep, 0.0, {}};
}
// Resumes at the end of this frame, after rendering (the next one if already there).
inline detail::Wait WaitEndOfFrame() {
    return {detail::WaitKind::EndOfFrame, 0.0, {}};
}
// Scaled seconds: stands still while the time scale is 0. Always waits at least one frame.
inline detail::Wait WaitSeconds(double seconds) {
    return {detail::WaitKind::Seconds, seconds, {}};
}
inline detail::Wait WaitRealSeconds(double seconds) {
    return {detail::WaitKind::RealSeconds, seconds, {}};
}
// Goes on at once when `condition` already holds, else checks it once per frame.
inline detail::Wait WaitUntil(std::function<bool()> condition) {
    return {detail::WaitKind::Until, 0.0, std::move(condition)};
}

// The routine runner. Routines resume in the order they were started.
class Routines {
public:
    // Runs `routine` at once up to its first wait. It ends early when `owner` dies; an unowned
    // token makes it global. Returns 0 when the routine did not start (its owner is already gone).
    static RoutineId Start(Routine routine, LifeToken owner = {});
    // Stopping a routine from its own code is safe; it ends when its current step returns.
    static void Stop(RoutineId id);
    static void StopAll();
    static bool Running(RoutineId id);

private:
    friend class FrameLoop;
    friend class RoutineScope;
    friend struct detail::Wait;
    static RoutineId Start(Routine routine, LifeToken owner, std::uint64_t scope);
    static void StopScope(std::uint64_t scope);
    static std::uint64_t NewScope();
    static std::uint64_t CurrentPass();
    static void ResumeFixedStep();
    static void ResumeFrame();
    static void ResumeEndOfFrame();
    // Frees routines whose owner has gone, so a long wait does not hold them.
    static void Sweep();
};

// Owns routines for one object: all of them stop when it is destroyed.
class RoutineScope {
public:
    RoutineScope() : key_(Routines::NewScope()) {}
    ~RoutineScope() { StopAll(); }
    RoutineScope(const RoutineScope&) = delete;
    RoutineScope& operator=(const RoutineScope&) = delete;

    RoutineId Start(Routine routine) { return Routines::Start(std::move(routine), {}, key_); }
    void StopAll() { Routines::StopScope(key_); }

private:
    std::uint64_t key_;
};

} // namespace engine
