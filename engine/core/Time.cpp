/*
 * Keeps one process-wide State that the queries read, SetTimeScale changes, and FrameLoop reaches
 * as a friend through Current.
 */
#include "engine/core/Time.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine {

Time::State& Time::Current() {
    static State state;
    return state;
}

float Time::DeltaTime() {
    const State& s = Current();
    // A fixed step sees 0.02 here whatever the frame's own scaled delta is.
    return s.inFixedStep ? static_cast<float>(kFixedStep) : static_cast<float>(s.delta);
}

float Time::UnscaledDeltaTime() {
    return static_cast<float>(Current().unscaledDelta);
}
double Time::TimeSinceStart() {
    return Current().time;
}
double Time::RealtimeSinceStartup() {
    return Current().realtime;
}
int Time::FrameCount() {
    return Current().frame;
}
float Time::TimeScale() {
    return Current().scale;
}
float Time::FixedDeltaTime() {
    return static_cast<float>(kFixedStep);
}

void Time::SetTimeScale(float scale) {
    // NaN compares false with 0, so the range test alone would let it through.
    if (!std::isfinite(scale) || scale < 0.0f) {
        log::Warning("time scale {} refused; keeping {}", scale, Current().scale);
        return;
    }
    Current().scale = scale;
}

} // namespace engine
