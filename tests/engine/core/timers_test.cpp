/*
 * Checks one-shot and repeating timers on the fixture's frame loop: the exact frames they fire on,
 * and what happens when a callback starts, cancels or resets timers, throws, or loses its owner.
 * Frames last 1/60 s, so 0.1 s is due after 6 frames.
 */
#include "LoopFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <memory>
#include <stdexcept>
#include <vector>

using engine::Time;
using engine::Timers;

namespace {

using TimersTest = LoopTest;

TEST_F(TimersTest, OnceAndRepeatFireOnExactFrames) {
    std::vector<int> once;
    std::vector<int> repeat;
    const int a = Timers::Once(1.0, [&] { once.push_back(Time::FrameCount()); });
    const int b = Timers::Repeat(0.5, [&] { repeat.push_back(Time::FrameCount()); });
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    RunFrames(100);
    EXPECT_EQ(once, (std::vector<int>{60}));
    EXPECT_EQ(repeat, (std::vector<int>{30, 60, 90}));
    EXPECT_FALSE(Timers::Active(a));
    EXPECT_TRUE(Timers::Active(b));
    EXPECT_TRUE(Timers::Cancel(b));
    EXPECT_FALSE(Timers::Cancel(b));
    RunFrames(30);
    EXPECT_EQ(repeat.size(), 3u);
}

TEST_F(TimersTest, GameTimeStandsStillWhilePaused) {
    int fired = 0;
    Timers::Once(0.5, [&] { ++fired; });
    RunFrames(20);
    Time::SetTimeScale(0.0f);
    RunFrames(300);
    EXPECT_EQ(fired, 0);
    Time::SetTimeScale(1.0f);
    // 20 frames before the pause and 10 after it make the 30 that 0.5 s needs.
    RunFrames(10);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimersTest, RepeatFiresAtMostOncePerFrame) {
    int fired = 0;
    // A frame of 1/60 s spans about 16 of these periods, yet they are not made up for within it.
    Timers::Repeat(0.001, [&] { ++fired; });
    RunFrames(10);
    EXPECT_EQ(fired, 10);
}

TEST_F(TimersTest, CallbacksStartAndCancelTimers) {
    std::vector<int> seen;
    // Captured by reference: the callback first runs in a later frame, when the id has been
    // assigned.
    int self = 0;
    self = Timers::Repeat(0.1, [&] {
        seen.push_back(Time::FrameCount());
        if (seen.size() == 3)
            Timers::Cancel(self);
    });
    RunFrames(60);
    EXPECT_EQ(seen, (std::vector<int>{6, 12, 18}));
    EXPECT_FALSE(Timers::Active(self));

    // A timer started from a callback waits for a later frame, even at zero seconds.
    seen.clear();
    Timers::Once(0.0, [&] {
        seen.push_back(Time::FrameCount());
        Timers::Once(0.0, [&] { seen.push_back(Time::FrameCount()); });
    });
    RunFrames(3);
    EXPECT_EQ(seen, (std::vector<int>{61, 62}));

    // A callback cancels a timer that would fire after it in the same frame.
    int victimFired = 0;
    int victim = 0;
    // The callback reads victim when it runs, so it sees the id assigned on the next line. Both
    // timers fall due on the same frame and fire in the order they were started.
    Timers::Once(0.1, [&] { Timers::Cancel(victim); });
    victim = Timers::Once(0.1, [&] { ++victimFired; });
    RunFrames(10);
    EXPECT_EQ(victimFired, 0);
}

TEST_F(TimersTest, ResetCancelsEverythingAndIdsStayFresh) {
    int fired = 0;
    const int a = Timers::Once(0.1, [&] { ++fired; });
    Timers::Repeat(0.1, [&] { ++fired; });
    Timers::Reset();
    EXPECT_FALSE(Timers::Active(a));
    RunFrames(30);
    EXPECT_EQ(fired, 0);
    // The two timers before the reset took a and a + 1. A higher id shows that numbering goes on,
    // so an old id cannot name a new timer.
    EXPECT_GT(Timers::Once(1.0, [] {}), a + 1);

    // Reset from inside a callback: later timers of that frame stay silent, new ones live on.
    Timers::Reset();
    int after = 0;
    Timers::Once(0.0, [&] {
        Timers::Reset();
        Timers::Once(0.0, [&] { ++after; });
    });
    Timers::Once(0.0, [&] { ++fired; });
    // The first frame runs the resetting callback, the second fires the timer it started.
    RunFrames(2);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(after, 1);
}

TEST_F(TimersTest, OwnerBoundTimerDiesWithOwnerAndErrorsAreContained) {
    engine::log::Capture capture;
    int fired = 0;
    auto owner = std::make_unique<engine::Lifetime>();
    const int bound = Timers::Repeat(
        0.1, [&] { ++fired; }, owner->Token());
    Timers::Once(0.1, [] { throw std::runtime_error("timer broke"); });
    Timers::Once(0.1, [&] { fired += 10; });
    RunFrames(6);
    // One from the bound timer plus 10 from the last, which fires although the timer before it
    // threw.
    EXPECT_EQ(fired, 11);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "timer broke"), 1);
    owner.reset();
    RunFrames(12);
    EXPECT_EQ(fired, 11);
    EXPECT_FALSE(Timers::Active(bound));
    // Without a callback no timer is made, and the id is 0.
    EXPECT_EQ(Timers::Once(1.0, nullptr), 0);
}

} // namespace
