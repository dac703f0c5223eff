#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Lifetime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

// The phases of one frame, in the order they run.
enum class FramePhase { FixedUpdate, Input, Update, LateUpdate, Layout, Render, EndOfFrame, Destroy };

// Callbacks of one kind in (order, registration) order. Adding or removing during dispatch is safe:
// a callback added then first runs at the next dispatch, a removed one does not run again.
class CallbackList {
public:
    using Callback = std::function<void(bool)>;
    std::uint64_t Add(Callback callback, int order, LifeToken owner);
    void Remove(std::uint64_t id);
    void Dispatch(bool value, std::string_view where);
    // Lets a hook that outlives the list (a manager torn down at process exit) leave it alone.
    LifeToken Token() const { return lifetime_.Token(); }

private:
    struct Entry {
        std::uint64_t id;
        int order;
        Callback callback;
        LifeToken owner;
        bool removed = false;
    };
    void Merge();

    std::vector<Entry> entries_;
    std::vector<Entry> added_;
    std::uint64_t nextId_ = 1;
    int dispatching_ = 0;
    Lifetime lifetime_;
};

// Removes its callback when destroyed; does nothing once its list is gone.
class [[nodiscard]] Hook {
public:
    Hook() = default;
    Hook(CallbackList& list, std::uint64_t id) : list_(&list), listAlive_(list.Token()), id_(id) {}
    Hook(Hook&& other) noexcept;
    Hook& operator=(Hook&& other) noexcept;
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;
    ~Hook() { Reset(); }
    void Reset();

private:
    CallbackList* list_ = nullptr;
    LifeToken listAlive_;
    std::uint64_t id_ = 0;
};

// The process-wide main loop. A frame runs: the fixed steps owed (FixedUpdate callbacks, then the
// routines waiting for a fixed step), Input, Update, the framework timers, the routines waiting for a
// frame or for time, LateUpdate, Layout, Render, the end-of-frame routines and callbacks, Destroy.
// Nothing a callback throws leaves the loop: it is logged at error level and the frame goes on.
class FrameLoop {
public:
    static FrameLoop& Instance();

    // Lower orders run first; equal orders in the order added.
    Hook AddHook(FramePhase phase, std::function<void()> callback, int order = 0);
    // Bound to `owner`: removed once the owner is gone.
    void AddHook(FramePhase phase, LifeToken owner, std::function<void()> callback, int order = 0);

    Hook OnFocus(std::function<void(bool)> listener);
    void OnFocus(LifeToken owner, std::function<void(bool)> listener);
    Hook OnPause(std::function<void(bool)> listener);
    void OnPause(LifeToken owner, std::function<void(bool)> listener);
    Hook OnQuit(std::function<void()> listener);
    void OnQuit(LifeToken owner, std::function<void()> listener);

    // Backends report what the application goes through.
    void NotifyFocus(bool focused);
    void NotifyPause(bool paused);
    // Tells the quit listeners and ends the loop after the current frame.
    void NotifyQuit();

    // Swaps the clock and starts the loop afresh: time from zero, scale 1, no quit pending.
    void SetClock(std::unique_ptr<Clock> clock);

    // Frames per second the loop holds with a real clock; 0 or less runs as fast as it can.
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetVSync(bool on) { vsync_ = on; }
    bool VSync() const { return vsync_; }

    void RunFrame();
    // Runs frames until quit is requested or `maxFrames` have run (0: no limit). The quit listeners
    // hear of the end once, however it came.
    void Run(int maxFrames = 0);
    void RequestQuit() { quitRequested_ = true; }

private:
    FrameLoop();
    CallbackList& Phase(FramePhase phase) { return phases_[static_cast<std::size_t>(phase)]; }
    void RunPhase(FramePhase phase);
    void RunFixedSteps();

    std::array<CallbackList, 8> phases_;
    CallbackList focus_;
    CallbackList pause_;
    CallbackList quit_;
    std::unique_ptr<Clock> clock_;
    double start_ = 0.0;
    double last_ = 0.0;
    double fixedOwed_ = 0.0;
    int targetFrameRate_ = 60;
    bool vsync_ = false;
    bool quitRequested_ = false;
    bool quitNotified_ = false;
    bool inFrame_ = false;
};

} // namespace engine
