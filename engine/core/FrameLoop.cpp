/*
 * Runs the application frame by frame, handing each phase to its list of callbacks in order.
 * CallbackList tolerates changes made by the callbacks it is running: during a dispatch it only
 * marks or queues entries, and the outermost dispatch settles them at its end. A Hook ties one
 * registration to its own lifetime, while registrations with an owner token lapse with the owner.
 * RunFrame takes one clock reading, updates the shared Time state from it, then runs the fixed
 * steps and the other phases; Run repeats that until quit or a frame limit.
 */
#include "engine/core/FrameLoop.h"

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Timers.h"

#include <algorithm>

namespace engine {

namespace {

// A stall counts as at most this long, so it cannot pile up fixed steps without end.
constexpr double kMaxFrameDelta = 1.0 / 3.0;
// Rounding can leave a sum of deltas a hair below a full step; without this slack that step would
// slip to a later frame.
constexpr double kFixedSlack = 1e-9;

// Indexed by the value of FramePhase, so the order and number of names must match the enum.
constexpr std::string_view kPhaseNames[] = {"FixedUpdate", "Input",  "Update",     "LateUpdate",
                                            "Layout",      "Render", "EndOfFrame", "Destroy"};

// An empty callback stays empty so that Add can refuse it. Wrapped in the lambda it would look
// callable and throw at each dispatch.
CallbackList::Callback Plain(std::function<void()> callback) {
    if (!callback)
        return {};
    return [callback = std::move(callback)](bool) { callback(); };
}

} // namespace

// Returns 0 for an empty callback; real ids start at 1 and Remove ignores 0. During a dispatch the
// entry waits in added_, because inserting into entries_ could move the very callback that is
// running.
std::uint64_t CallbackList::Add(Callback callback, int order, LifeToken owner) {
    if (!callback)
        return 0;
    Entry entry{nextId_++, order, std::move(callback), owner};
    const std::uint64_t id = entry.id;
    if (dispatching_ > 0) {
        added_.push_back(std::move(entry));
        return id;
    }
    // The upper bound lands after entries of equal order, which keeps registration order: adding
    // order 0 to orders 0, 0, 5 inserts at index 2.
    auto at = std::upper_bound(entries_.begin(), entries_.end(), order,
                               [](int o, const Entry& e) { return o < e.order; });
    entries_.insert(at, std::move(entry));
    return id;
}

void CallbackList::Remove(std::uint64_t id) {
    if (id == 0)
        return;
    for (auto* list : {&entries_, &added_}) {
        auto it = std::find_if(list->begin(), list->end(), [id](const Entry& e) { return e.id == id; });
        if (it == list->end())
            continue;
        if (dispatching_ > 0) {
            // Erasing here would shift the entries under the index in Dispatch and could destroy a
            // callback while it runs, so Merge does the erasing later.
            it->removed = true;
            return;
        }
        // Destroyed after the erase: what the callback captured may reach back into this list.
        Callback doomed = std::move(it->callback);
        list->erase(it);
        return;
    }
}

// The counter allows nested dispatches of the same list, and only the outermost one merges. It
// relies on Guarded swallowing what a callback throws: an exception passing through would leave
// the count above zero, and queued entries would never be merged.
void CallbackList::Dispatch(bool value, std::string_view where) {
    ++dispatching_;
    // Nothing is inserted or erased while dispatching, so indices stay valid.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        if (entry.removed)
            continue;
        if (entry.owner.Expired()) {
            entry.removed = true;
            continue;
        }
        Guarded(where, [&] { entry.callback(value); });
    }
    --dispatching_;
    if (dispatching_ == 0)
        Merge();
}

// Callbacks of removed entries are collected in doomed and destroyed on return, once both lists
// are settled, because destroying what they captured may call Add or Remove on this list. Queued
// entries that were removed before their first run are dropped the same way.
void CallbackList::Merge() {
    std::vector<Callback> doomed;
    for (Entry& entry : entries_)
        if (entry.removed)
            doomed.push_back(std::move(entry.callback));
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    std::vector<Entry> added = std::move(added_);
    added_.clear();
    for (Entry& entry : added) {
        if (entry.removed) {
            doomed.push_back(std::move(entry.callback));
            continue;
        }
        auto at = std::upper_bound(entries_.begin(), entries_.end(), entry.order,
                                   [](int o, const Entry& e) { return o < e.order; });
        entries_.insert(at, std::move(entry));
    }
}

// The source is left with no list and id 0, so its destructor removes nothing.
Hook::Hook(Hook&& other) noexcept
    : list_(std::exchange(other.list_, nullptr)), listAlive_(std::exchange(other.listAlive_, {})),
      id_(std::exchange(other.id_, 0)) {}

Hook& Hook::operator=(Hook&& other) noexcept {
    if (this != &other) {
        Reset();
        list_ = std::exchange(other.list_, nullptr);
        listAlive_ = std::exchange(other.listAlive_, {});
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

// The members are cleared before Remove is called, so a repeated or re-entrant Reset does nothing.
// The token is checked first because the list may already be destroyed and the pointer dangling.
void Hook::Reset() {
    CallbackList* list = std::exchange(list_, nullptr);
    const std::uint64_t id = std::exchange(id_, 0);
    if (list && std::exchange(listAlive_, {}).Alive())
        list->Remove(id);
}

FrameLoop& FrameLoop::Instance() {
    static FrameLoop loop;
    return loop;
}

FrameLoop::FrameLoop() : clock_(std::make_unique<SteadyClock>()) {
    start_ = last_ = clock_->Now();
}

Hook FrameLoop::AddHook(FramePhase phase, std::function<void()> callback, int order) {
    CallbackList& list = Phase(phase);
    return Hook(list, list.Add(Plain(std::move(callback)), order, {}));
}

void FrameLoop::AddHook(FramePhase phase, LifeToken owner, std::function<void()> callback, int order) {
    Phase(phase).Add(Plain(std::move(callback)), order, owner);
}

Hook FrameLoop::OnFocus(std::function<void(bool)> listener) {
    return Hook(focus_, focus_.Add(std::move(listener), 0, {}));
}
void FrameLoop::OnFocus(LifeToken owner, std::function<void(bool)> listener) {
    focus_.Add(std::move(listener), 0, owner);
}
Hook FrameLoop::OnPause(std::function<void(bool)> listener) {
    return Hook(pause_, pause_.Add(std::move(listener), 0, {}));
}
void FrameLoop::OnPause(LifeToken owner, std::function<void(bool)> listener) {
    pause_.Add(std::move(listener), 0, owner);
}
Hook FrameLoop::OnQuit(std::function<void()> listener) {
    return Hook(quit_, quit_.Add(Plain(std::move(listener)), 0, {}));
}
void FrameLoop::OnQuit(LifeToken owner, std::function<void()> listener) {
    quit_.Add(Plain(std::move(listener)), 0, owner);
}

void FrameLoop::NotifyFocus(bool focused) {
    focus_.Dispatch(focused, "focus listener");
}
void FrameLoop::NotifyPause(bool paused) {
    pause_.Dispatch(paused, "pause listener");
}

void FrameLoop::NotifyQuit() {
    // quitRequested_ ends the loop in Run, and quitNotified_ keeps Run from telling the listeners
    // a second time.
    quitNotified_ = true;
    quitRequested_ = true;
    quit_.Dispatch(false, "quit listener");
}

void FrameLoop::SetClock(std::unique_ptr<Clock> clock) {
    if (!clock || inFrame_) {
        log::Error("the clock can only be swapped for a clock, outside a frame");
        return;
    }
    clock_ = std::move(clock);
    // Clocks have unrelated origins, so the old last_ would make the next delta meaningless.
    start_ = last_ = clock_->Now();
    fixedOwed_ = 0.0;
    quitRequested_ = false;
    quitNotified_ = false;
    Time::Current() = {};
}

void FrameLoop::RunPhase(FramePhase phase) {
    Phase(phase).Dispatch(false, kPhaseNames[static_cast<std::size_t>(phase)]);
}

void FrameLoop::RunFixedSteps() {
    Time::State& time = Time::Current();
    fixedOwed_ += time.delta;
    while (fixedOwed_ + kFixedSlack >= Time::kFixedStep) {
        fixedOwed_ = std::max(0.0, fixedOwed_ - Time::kFixedStep);
        time.inFixedStep = true;
        RunPhase(FramePhase::FixedUpdate);
        Routines::ResumeFixedStep();
        time.inFixedStep = false;
    }
}

void FrameLoop::RunFrame() {
    if (inFrame_) {
        log::Error("a frame cannot run inside a frame");
        return;
    }
    inFrame_ = true;
    // Must come before Now: FakeClock moves its time here, and the frame would otherwise see the
    // previous one.
    clock_->BeginFrame();
    const double now = clock_->Now();
    // A clock that goes backwards counts as no time passed.
    const double delta = std::clamp(now - last_, 0.0, kMaxFrameDelta);
    last_ = now;

    Time::State& time = Time::Current();
    ++time.frame;
    time.unscaledDelta = delta;
    // Only the deltas are clamped, and only this one is scaled. At scale 0.5 a stall of 1 s gives
    // an unscaled delta of 1/3 s and a delta of 1/6 s, while realtime moves on by the full second.
    time.delta = delta * time.scale;
    time.time += time.delta;
    time.realtime = now - start_;

    RunFixedSteps();
    RunPhase(FramePhase::Input);
    RunPhase(FramePhase::Update);
    Timers::Advance(time.delta);
    Routines::ResumeFrame();
    RunPhase(FramePhase::LateUpdate);
    RunPhase(FramePhase::Layout);
    RunPhase(FramePhase::Render);
    Routines::ResumeEndOfFrame();
    RunPhase(FramePhase::EndOfFrame);
    RunPhase(FramePhase::Destroy);
    Routines::Sweep();
    inFrame_ = false;
}

void FrameLoop::Run(int maxFrames) {
    if (inFrame_) {
        log::Error("the loop cannot run inside a frame");
        return;
    }
    for (int frames = 0; !quitRequested_ && (maxFrames <= 0 || frames < maxFrames); ++frames) {
        // Taken before the frame so that its work counts towards the frame time: at 60 frames per
        // second, 10 ms of work leaves about 6.7 ms to wait.
        const double begin = clock_->Now();
        RunFrame();
        if (targetFrameRate_ > 0)
            clock_->SleepUntil(begin + 1.0 / targetFrameRate_);
    }
    // A loop ended by RequestQuit or by the frame limit has not told the listeners yet. NotifyQuit
    // leaves quitRequested_ set, so a further Run executes no frame until SetClock clears it.
    if (!quitNotified_)
        NotifyQuit();
}

} // namespace engine
