#pragma once

namespace engine {

// Where the frame loop reads the time from. Tests and headless runs use FakeClock so timing is exact.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary origin; read once per frame.
    virtual double Now() = 0;
    // Called at the start of every frame, before Now().
    virtual void BeginFrame() {}
    // Waits until Now() reaches `time`; used to hold the target frame rate.
    virtual void SleepUntil(double time) = 0;
};

class SteadyClock final : public Clock {
public:
    double Now() override;
    void SleepUntil(double time) override;
};

// Each frame moves the time forward by exactly its step; it never sleeps.
class FakeClock final : public Clock {
public:
    explicit FakeClock(double step = 1.0 / 60.0) : step_(step) {}
    double Now() override { return now_; }
    void BeginFrame() override { now_ += step_; }
    void SleepUntil(double) override {}

    void SetStep(double seconds) { step_ = seconds; }
    // Moves the time outside a frame, e.g. to simulate a stall.
    void Advance(double seconds) { now_ += seconds; }

private:
    double step_;
    double now_ = 0.0;
};

} // namespace engine
