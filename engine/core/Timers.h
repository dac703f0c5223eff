#pragma once

#include "engine/core/Lifetime.h"

#include <functional>

namespace engine {

// Framework timers on scaled time: they stand still while the time scale is 0. They fire in the
// frame loop after the Update callbacks. Ids start at 1 and are never reused, so -1 or 0 can mean
// "none". Callbacks may start and cancel timers, their own included.
class Timers {
public:
    // Fires once, `seconds` of game time from now; an owner-bound timer is dropped when it dies.
    static int Once(double seconds, std::function<void()> callback, LifeToken owner = {});
    // Fires every `interval` seconds, at most once per frame, until cancelled.
    static int Repeat(double interval, std::function<void()> callback, LifeToken owner = {});
    // False when no such timer was waiting.
    static bool Cancel(int id);
    static bool Active(int id);
    // Cancels every timer.
    static void Reset();

private:
    friend class FrameLoop;
    static void Advance(double scaledDelta);
};

} // namespace engine
