#pragma once

namespace engine {

// The frame's view of time. The frame loop sets it at the start of each frame; everything else reads.
class Time {
public:
    // Scaled seconds of this frame (FixedDeltaTime() inside a fixed step; 0 while paused).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    // Scaled seconds since the loop started.
    static double TimeSinceStart();
    // Real seconds since the loop started, whatever the time scale.
    static double RealtimeSinceStartup();
    // Number of the current frame; 0 before the first frame.
    static int FrameCount();
    static float TimeScale();
    // Takes effect from the next frame. Negative or non-finite scales are refused.
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static constexpr double kFixedStep = 0.02;

private:
    friend class FrameLoop;
    struct State {
        double delta = 0.0;
        double unscaledDelta = 0.0;
        double time = 0.0;
        double realtime = 0.0;
        int frame = 0;
        float scale = 1.0f;
        bool inFixedStep = false;
    };
    static State& Current();
};

} // namespace engine
