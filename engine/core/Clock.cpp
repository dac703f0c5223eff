/*
 * Reads the steady clock as seconds and sleeps for what is left until a given time, not at all
 * once it has passed.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <thread>

namespace engine {

double SteadyClock::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::SleepUntil(double time) {
    double wait = time - Now();
    if (wait > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

} // namespace engine
