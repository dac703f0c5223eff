/*
 * Keeps timers in one deque against a clock that moves when Advance adds the frame's scaled delta.
 * Add stamps each timer with a due time on that clock, and Advance walks the deque in order of
 * creation and fires what is due. Cancel and Reset mark timers dead, and DropDead removes the
 * marked ones once no walk is running.
 */
#include "engine/core/Timers.h"

#include "engine/core/Guard.h"

#include <deque>
#include <utility>

namespace engine {

namespace {

// Absorbs rounding in the summed deltas: a timer due at 1.0 already fires when the clock stands at
// 0.9999995.
constexpr double kTimeSlack = 1e-6;

struct Timer {
    int id = 0;
    double due = 0.0;
    double interval = 0.0;
    bool repeat = false;
    std::function<void()> callback;
    LifeToken owner;
    bool dead = false;
};

struct State {
    // A deque keeps a running callback in place while the callback adds timers.
    std::deque<Timer> timers;
    double now = 0.0;
    int nextId = 1;
    bool ticking = false;
};

State& Current() {
    static State state;
    return state;
}

int Add(double seconds, std::function<void()> callback, LifeToken owner, bool repeat) {
    // 0 is never issued as an id, since nextId starts at 1, so callers can read it as a refusal.
    if (!callback || owner.Expired())
        return 0;
    State& s = Current();
    // Negative and NaN spans become 0, which makes the timer due at the next Advance.
    const double span = seconds > 0.0 ? seconds : 0.0;
    Timer timer;
    timer.id = s.nextId++;
    timer.due = s.now + span;
    timer.interval = span;
    timer.repeat = repeat;
    timer.callback = std::move(callback);
    timer.owner = owner;
    s.timers.push_back(std::move(timer));
    return s.timers.back().id;
}

Timer* Find(int id) {
    for (Timer& timer : Current().timers)
        if (timer.id == id && !timer.dead)
            return &timer;
    return nullptr;
}

// Callbacks are destroyed only after the container is consistent again: their captures may touch it.
void DropDead() {
    State& s = Current();
    // Advance holds a reference and an index into the deque, so removal waits until it has
    // finished and calls this itself.
    if (s.ticking)
        return;
    std::deque<Timer> live;
    std::deque<Timer> dead;
    for (Timer& timer : s.timers)
        (timer.dead ? dead : live).push_back(std::move(timer));
    s.timers = std::move(live);
}

} // namespace

int Timers::Once(double seconds, std::function<void()> callback, LifeToken owner) {
    return Add(seconds, std::move(callback), owner, false);
}

int Timers::Repeat(double interval, std::function<void()> callback, LifeToken owner) {
    return Add(interval, std::move(callback), owner, true);
}

bool Timers::Cancel(int id) {
    Timer* timer = Find(id);
    if (!timer)
        return false;
    timer->dead = true;
    DropDead();
    return true;
}

bool Timers::Active(int id) {
    return Find(id) != nullptr;
}

void Timers::Reset() {
    for (Timer& timer : Current().timers)
        timer.dead = true;
    DropDead();
}

void Timers::Advance(double scaledDelta) {
    State& s = Current();
    s.now += scaledDelta;
    s.ticking = true;
    // Timers started by a callback wait for the next frame.
    const std::size_t count = s.timers.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer& timer = s.timers[i];
        if (timer.dead)
            continue;
        if (timer.owner.Expired()) {
            timer.dead = true;
            continue;
        }
        if (s.now + kTimeSlack < timer.due)
            continue;
        if (timer.repeat) {
            // Counting from the due time keeps the rhythm: interval 1, due 1, clock 1.3 gives 2,
            // not 2.3. With the clock at 3.5 that 2 is already past, so the next due becomes 4.5.
            timer.due += timer.interval;
            // A long frame does not fire a burst of catch-up calls.
            if (timer.due <= s.now + kTimeSlack)
                timer.due = s.now + timer.interval;
        } else {
            // Marked before the call, so inside its own callback a one-shot timer is no longer
            // Active and Cancel returns false.
            timer.dead = true;
        }
        Guarded("timer callback", timer.callback);
    }
    s.ticking = false;
    DropDead();
}

} // namespace engine
