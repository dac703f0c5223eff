/*
 * Runs coroutines step by step from a shared list of entries. Start runs a routine up to its first
 * wait, which stores in the promise what it waits for; the three Resume calls then walk the list
 * and resume the routines whose wait is over. Awaited routines form a chain through parent and
 * inner, and only the innermost one is resumed. Code run by a routine may start or stop others, so
 * finished entries stay in the list, with an empty root, until depth is back to 0.
 */
#include "engine/core/Routine.h"

#include "engine/core/Guard.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

namespace {

// Waits compare against the time with this slack, so 60 frames of 1/60 s make a full second.
constexpr double kTimeSlack = 1e-6;

struct Entry {
    RoutineId id = 0;
    Routine::Handle root;
    LifeToken owner;
    // 0 means no scope; keys from NewScope start at 1, so stopping a scope does not touch such
    // entries.
    std::uint64_t scope = 0;
    bool running = false;
    bool stopped = false;
};

struct Scheduler {
    // Entries are erased only when nothing of the runner is on the stack, so references stay valid.
    std::vector<std::unique_ptr<Entry>> entries;
    RoutineId nextId = 1;
    std::uint64_t nextScope = 1;
    std::uint64_t pass = 0;
    int depth = 0;
};

// Never destroyed: windows and managers torn down with the statics still stop their routines here,
// whichever file made them first.
Scheduler& Runner() {
    static Scheduler* scheduler = new Scheduler();
    return *scheduler;
}

struct Busy {
    Busy() { ++Runner().depth; }
    ~Busy() { --Runner().depth; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

void Compact() {
    Scheduler& s = Runner();
    if (s.depth == 0)
        std::erase_if(s.entries, [](const auto& entry) { return !entry->root; });
}

// Destroying the frame runs destructors of the routine's locals, which may call back into the runner.
void Finish(Entry& entry) {
    entry.stopped = true;
    // A routine in the middle of its step cannot have its frame destroyed, so it is only marked
    // here and Run finishes it after resume returns.
    if (!entry.root || entry.running)
        return;
    Busy busy;
    // The root is emptied before destroy, so a destructor that stops this routine again finds
    // nothing left to destroy.
    std::exchange(entry.root, {}).destroy();
}

Routine::Handle Leaf(Routine::Handle root) {
    while (root.promise().inner)
        root = root.promise().inner;
    return root;
}

void Run(Entry& entry) {
    Routine::Handle leaf = Leaf(entry.root);
    {
        Busy busy;
        entry.running = true;
        leaf.resume();
        entry.running = false;
    }
    if (entry.stopped || entry.root.done() || entry.root.promise().failed || entry.owner.Expired())
        Finish(entry);
}

Entry* Find(RoutineId id) {
    for (auto& entry : Runner().entries)
        if (entry->id == id && entry->root)
            return entry.get();
    return nullptr;
}

enum class Pass { FixedStep, Frame, EndOfFrame };

bool Ready(Entry& entry, Pass pass, std::uint64_t passNumber) {
    detail::WaitState& wait = Leaf(entry.root).promise().wait;
    using detail::WaitKind;
    switch (pass) {
    case Pass::FixedStep:
        // A wait made during pass 7 stores 7, so a routine started by another within that pass is
        // not resumed again when the same walk reaches it.
        return wait.kind == WaitKind::FixedStep && wait.pass < passNumber;
    case Pass::EndOfFrame:
        return wait.kind == WaitKind::EndOfFrame && wait.pass < passNumber;
    case Pass::Frame:
        break;
    }
    // A wait begun in frame 10 is first considered in frame 11, even for WaitSeconds(0).
    if (wait.frame >= Time::FrameCount())
        return false;
    switch (wait.kind) {
    case WaitKind::Frame:
        return true;
    case WaitKind::Seconds:
        return Time::TimeSinceStart() + kTimeSlack >= wait.until;
    case WaitKind::RealSeconds:
        return Time::RealtimeSinceStartup() + kTimeSlack >= wait.until;
    case WaitKind::Until: {
        bool met = false;
        if (!Guarded("routine condition", [&] { met = wait.condition(); }))
            Finish(entry);
        return met;
    }
    default:
        return false;
    }
}

void ResumeAll(Pass pass) {
    Scheduler& s = Runner();
    const std::uint64_t passNumber = ++s.pass;
    {
        Busy busy;
        // The size is read again on each turn because a resumed routine may start others, which
        // are appended and reached by this walk.
        for (std::size_t i = 0; i < s.entries.size(); ++i) {
            Entry& entry = *s.entries[i];
            if (!entry.root)
                continue;
            if (entry.owner.Expired())
                Finish(entry);
            else if (Ready(entry, pass, passNumber) && entry.root)
                Run(entry);
        }
    }
    Compact();
}

template <typename Match> void StopWhere(Match match) {
    {
        Busy busy;
        Scheduler& s = Runner();
        for (std::size_t i = 0; i < s.entries.size(); ++i)
            if (s.entries[i]->root && match(*s.entries[i]))
                Finish(*s.entries[i]);
    }
    Compact();
}

} // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
    promise_type& promise = self.promise();
    // Hands control straight to the awaiting routine and clears its inner, so Leaf next finds the
    // parent. A root or failed routine returns to Run instead, which then finishes the entry.
    if (promise.parent && !promise.failed) {
        promise.parent.promise().inner = {};
        return promise.parent;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    LogCurrentException("routine");
    // Marks the chain up to the root, because Run looks only at the root's flag.
    for (Handle h = Handle::from_promise(*this); h; h = h.promise().parent)
        h.promise().failed = true;
}

Routine::~Routine() {
    if (handle_)
        handle_.destroy();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(Handle outer) noexcept {
    // Links both ways: Leaf follows inner down and the final awaiter follows parent up. Returning
    // inner starts it at once.
    inner.promise().parent = outer;
    outer.promise().inner = inner;
    return inner;
}

bool detail::Wait::await_ready() const {
    return kind == WaitKind::Until && (!condition || condition());
}

void detail::Wait::await_suspend(Routine::Handle routine) {
    WaitState& wait = routine.promise().wait;
    wait.kind = kind;
    wait.frame = Time::FrameCount();
    wait.pass = Routines::CurrentPass();
    // Negative and NaN spans count as 0. WaitSeconds(2) at time 5 gives an until of 7.
    const double span = seconds > 0.0 ? seconds : 0.0;
    wait.until =
        (kind == WaitKind::RealSeconds ? Time::RealtimeSinceStartup() : Time::TimeSinceStart()) + span;
    wait.condition = std::move(condition);
}

RoutineId Routines::Start(Routine routine, LifeToken owner) {
    return Start(std::move(routine), owner, 0);
}

RoutineId Routines::Start(Routine routine, LifeToken owner, std::uint64_t scope) {
    Routine::Handle handle = routine.Release();
    if (!handle)
        return 0;
    if (owner.Expired()) {
        handle.destroy();
        return 0;
    }
    Scheduler& s = Runner();
    auto entry = std::make_unique<Entry>();
    entry->id = s.nextId++;
    entry->root = handle;
    entry->owner = owner;
    entry->scope = scope;
    Entry& started = *entry;
    s.entries.push_back(std::move(entry));
    // Copied before Run, since Compact may free the entry if the routine ends in its first step.
    const RoutineId id = started.id;
    Run(started);
    Compact();
    return id;
}

void Routines::Stop(RoutineId id) {
    StopWhere([id](const Entry& entry) { return entry.id == id; });
}

void Routines::StopAll() {
    StopWhere([](const Entry&) { return true; });
}

void Routines::StopScope(std::uint64_t scope) {
    StopWhere([scope](const Entry& entry) { return entry.scope == scope; });
}

void Routines::Sweep() {
    StopWhere([](const Entry& entry) { return entry.owner.Expired(); });
}

bool Routines::Running(RoutineId id) {
    const Entry* entry = Find(id);
    // A routine that stopped itself keeps its root until its step returns, but no longer counts as
    // running.
    return entry && !entry->stopped;
}

std::uint64_t Routines::NewScope() {
    return Runner().nextScope++;
}
std::uint64_t Routines::CurrentPass() {
    return Runner().pass;
}
void Routines::ResumeFixedStep() {
    ResumeAll(Pass::FixedStep);
}
void Routines::ResumeFrame() {
    ResumeAll(Pass::Frame);
}
void Routines::ResumeEndOfFrame() {
    ResumeAll(Pass::EndOfFrame);
}

} // namespace engine
