/*
 * Checks coroutine routines driven by the fixture's frame loop: the frame on which each kind of
 * wait lets them go on, and the ways they end. Start runs a routine up to its first unmet wait,
 * and later frames resume it. Routines write frame numbers or words into variables of the test,
 * which are then compared with the expected order. A counter object held in a routine's frame
 * shows whether stopping, the end of an owner or an error frees that frame.
 */
#include "LoopFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Routine;
using engine::Routines;
using engine::Time;

namespace {

using RoutineTest = LoopTest;

// Frame on which a wait that starts before the first frame lets the routine go on.
struct WaitCase {
    const char* name;
    // Real length of one frame in seconds, before timeScale is applied.
    double step;
    float timeScale;
    bool real;
    // Length of the wait, in real seconds if real is set and in scaled game seconds otherwise.
    double seconds;
    // Wait divided by the time that counts per frame, and at least 1: one second at half speed
    // gives 1 / (1/60 * 0.5) = 120.
    int frame;
};

TEST_F(RoutineTest, TimedWaitsResumeOnTheExactFrame) {
    const WaitCase cases[] = {
        {"one second at 60", 1.0 / 60.0, 1.0f, false, 1.0, 60},
        {"tenth of a second", 1.0 / 60.0, 1.0f, false, 0.1, 6},
        {"half a second at 30", 1.0 / 30.0, 1.0f, false, 0.5, 15},
        {"zero still waits a frame", 1.0 / 60.0, 1.0f, false, 0.0, 1},
        {"negative is zero", 1.0 / 60.0, 1.0f, false, -3.0, 1},
        {"half speed doubles game time", 1.0 / 60.0, 0.5f, false, 1.0, 120},
        {"real seconds ignore the scale", 1.0 / 60.0, 0.5f, true, 1.0, 60},
        {"real seconds run while paused", 1.0 / 60.0, 0.0f, true, 0.25, 15},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is set up anew for each case because the expected frames count from 0.
        SetUp();
        clock->SetStep(c.step);
        Time::SetTimeScale(c.timeScale);
        int resumedOn = -1;
        auto wait = [](bool real, double seconds, int& out) -> Routine {
            if (real)
                co_await engine::WaitRealSeconds(seconds);
            else
                co_await engine::WaitSeconds(seconds);
            out = Time::FrameCount();
        };
        const auto id = Routines::Start(wait(c.real, c.seconds, resumedOn));
        // Stops one frame short, where the routine must still be waiting. For a frame of 1 this
        // runs nothing and shows that Start alone does not complete a wait of zero.
        RunFrames(c.frame - 1);
        EXPECT_EQ(resumedOn, -1);
        EXPECT_TRUE(Routines::Running(id));
        loop.RunFrame();
        EXPECT_EQ(resumedOn, c.frame);
        EXPECT_FALSE(Routines::Running(id));
    }
}

TEST_F(RoutineTest, ScaledWaitStandsStillWhilePaused) {
    bool done = false;
    // The routine gets its data through parameters, not captures. Parameters live in the coroutine
    // frame, while captures live in the lambda object, a temporary that is gone when the wait
    // ends.
    Routines::Start([](bool& out) -> Routine {
        co_await engine::WaitSeconds(0.5);
        out = true;
    }(done));
    RunFrames(10);
    Time::SetTimeScale(0.0f);
    RunFrames(500);
    EXPECT_FALSE(done);
    Time::SetTimeScale(1.0f);
    // Ten of the 30 frames that 0.5 s needs passed before the pause, so 20 are left: 19 must not
    // be enough and the next one must be.
    RunFrames(19);
    EXPECT_FALSE(done);
    loop.RunFrame();
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, FirstPassRunsInsideStartAndFramesCountFromThere) {
    std::vector<int> frames;
    auto record = [](std::vector<int>& out) -> Routine {
        out.push_back(Time::FrameCount());
        co_await engine::WaitFrame();
        out.push_back(Time::FrameCount());
        co_await engine::WaitFrame();
        out.push_back(Time::FrameCount());
    };
    Routines::Start(record(frames));
    // Start returns only when the routine has reached its first wait, so frame 0 is recorded
    // before the loop has run at all.
    EXPECT_EQ(frames, (std::vector<int>{0}));
    RunFrames(2);
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2}));

    // Started from an Update callback, the next-frame wait is not met in the same frame.
    frames.clear();
    auto hook = loop.AddHook(engine::FramePhase::Update, [&] {
        if (Time::FrameCount() == 3)
            Routines::Start(record(frames));
    });
    // Runs frames 3, 4 and 5. A wait met in the frame of its own start would record 3 twice.
    RunFrames(3);
    EXPECT_EQ(frames, (std::vector<int>{3, 4, 5}));
}

TEST_F(RoutineTest, FixedStepAndEndOfFrameWaits) {
    int fixedResumes = 0;
    Routines::Start([](int& out) -> Routine {
        for (;;) {
            co_await engine::WaitFixedStep();
            ++out;
        }
    }(fixedResumes));
    RunFrames(60);
    // 60 frames of 1/60 s make one second, and 50 resumes in it correspond to a fixed step of 0.02
    // s.
    EXPECT_EQ(fixedResumes, 50);

    // End-of-frame resumes after LateUpdate of the same frame; waiting again there means the next frame.
    std::vector<std::string> seen;
    auto late = loop.AddHook(engine::FramePhase::LateUpdate, [&] { seen.push_back("late"); });
    auto update = loop.AddHook(engine::FramePhase::Update, [&] {
        if (Time::FrameCount() == 61)
            Routines::Start([](std::vector<std::string>& out) -> Routine {
                co_await engine::WaitEndOfFrame();
                out.push_back("end " + std::to_string(Time::FrameCount()));
                co_await engine::WaitEndOfFrame();
                out.push_back("end " + std::to_string(Time::FrameCount()));
            }(seen));
    });
    RunFrames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"late", "end 61", "late", "end 62"}));
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    int checks = 0;
    bool open = false;
    int resumedOn = -1;
    Routines::Start([](int& checksOut, bool& openFlag, int& out) -> Routine {
        co_await engine::WaitUntil([] { return true; }); // already true: no wait at all
        EXPECT_EQ(Time::FrameCount(), 0);
        co_await engine::WaitUntil([&] {
            ++checksOut;
            return openFlag;
        });
        out = Time::FrameCount();
    }(checks, open, resumedOn));
    // A condition can be evaluated while Start is still running, as the wait that is already true
    // shows, so checks made there are set aside as a baseline.
    const int checksAtStart = checks;
    RunFrames(4);
    EXPECT_EQ(checks - checksAtStart, 4);
    // The flag is true from Update of frame 5 until Update of frame 6. Resuming on 5 shows that
    // the condition is checked after this hook in the same frame.
    auto opener = loop.AddHook(engine::FramePhase::Update, [&] { open = Time::FrameCount() == 5; });
    RunFrames(2);
    EXPECT_EQ(resumedOn, 5);
}

// Counts live frames: a routine's locals hold one, so a leak or a missed stop shows.
struct Witness {
    explicit Witness(int& live) : live_(live) { ++live_; }
    ~Witness() { --live_; }
    // A copy would count down without ever having counted up.
    Witness(const Witness&) = delete;
    Witness& operator=(const Witness&) = delete;
    int& live_;
};

// Has no end of its own and must be stopped from outside. The witness sits in the coroutine frame,
// so live rises when the body first runs and falls when the frame is destroyed, even in the middle
// of a wait. The wait of 100 seconds outlasts the few frames the tests run, which keeps steps at
// 0.
Routine Forever(int& live, int& steps) {
    Witness witness(live);
    for (;;) {
        co_await engine::WaitSeconds(100.0);
        ++steps;
    }
}

TEST_F(RoutineTest, RoutinesEndWithTheirOwner) {
    int live = 0;
    int steps = 0;
    auto owner = std::make_unique<engine::Lifetime>();
    const auto owned = Routines::Start(Forever(live, steps), owner->Token());
    // Started with neither token nor scope, so the end of either leaves it running.
    const auto global = Routines::Start(Forever(live, steps));
    auto scope = std::make_unique<engine::RoutineScope>();
    const auto scoped = scope->Start(Forever(live, steps));
    EXPECT_EQ(live, 3);

    owner.reset();
    loop.RunFrame(); // the owner's routine is freed at the frame's end, mid-wait
    EXPECT_FALSE(Routines::Running(owned));
    EXPECT_EQ(live, 2);

    scope.reset(); // a scope stops its routines at once
    EXPECT_FALSE(Routines::Running(scoped));
    EXPECT_EQ(live, 1);
    EXPECT_TRUE(Routines::Running(global));

    engine::Lifetime gone;
    const engine::LifeToken stale = gone.Token();
    gone.Reset();
    // A token that is already dead makes Start return 0, and the refused routine leaves no live
    // frame: only the global one still counts.
    EXPECT_EQ(Routines::Start(Forever(live, steps), stale), 0);
    EXPECT_EQ(live, 1);
    EXPECT_EQ(steps, 0);
}

TEST_F(RoutineTest, StopOneStopAllAndStopFromInside) {
    int live = 0;
    int steps = 0;
    const auto a = Routines::Start(Forever(live, steps));
    const auto b = Routines::Start(Forever(live, steps));
    engine::RoutineScope scope;
    scope.Start(Forever(live, steps));
    scope.Start(Forever(live, steps));
    EXPECT_EQ(live, 4);
    Routines::Stop(a);
    Routines::Stop(a); // twice is harmless
    EXPECT_EQ(live, 3);
    // Stops just the two routines this scope started. With a gone already, b is the one left.
    scope.StopAll();
    EXPECT_EQ(live, 1);
    EXPECT_TRUE(Routines::Running(b));
    Routines::StopAll();
    EXPECT_EQ(live, 0);

    std::vector<int> frames;
    engine::RoutineId self = 0;
    // Takes its id by reference because Start returns it only after the first pass. By frame 1,
    // when the body goes on, self has been assigned.
    self = Routines::Start([](engine::RoutineId& id, std::vector<int>& out, int& liveCount) -> Routine {
        Witness witness(liveCount);
        for (;;) {
            co_await engine::WaitFrame();
            out.push_back(Time::FrameCount());
            if (Time::FrameCount() == 2)
                Routines::Stop(id);
        }
    }(self, frames, live));
    RunFrames(5);
    EXPECT_EQ(frames, (std::vector<int>{1, 2}));
    EXPECT_EQ(live, 0);
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
    std::vector<std::string> seen;
    auto inner = [](std::vector<std::string>& out) -> Routine {
        out.push_back("inner start " + std::to_string(Time::FrameCount()));
        co_await engine::WaitFrame();
        co_await engine::WaitFrame();
        out.push_back("inner end " + std::to_string(Time::FrameCount()));
    };
    // The capture is read after the first wait, so this lambda object must outlive that wait; as a
    // named local it does.
    auto outer = [inner](std::vector<std::string>& out) -> Routine {
        co_await engine::WaitFrame();
        co_await inner(out);
        out.push_back("outer " + std::to_string(Time::FrameCount()));
    };
    Routines::Start(outer(seen));
    RunFrames(4);
    // The outer wait ends on frame 1 and the inner routine starts at once. Its two waits take it
    // to frame 3, where the outer one goes on without losing a frame.
    EXPECT_EQ(seen, (std::vector<std::string>{"inner start 1", "inner end 3", "outer 3"}));

    // Stopping mid-wait frees the inner routine too.
    int live = 0;
    int steps = 0;
    const auto id = Routines::Start([](int& liveCount, int& stepCount) -> Routine {
        Witness witness(liveCount);
        co_await Forever(liveCount, stepCount);
    }(live, steps));
    // One witness belongs to the outer routine and one to Forever, which ran up to its wait inside
    // Start.
    EXPECT_EQ(live, 2);
    Routines::Stop(id);
    EXPECT_EQ(live, 0);
}

TEST_F(RoutineTest, ErrorEndsTheRoutineAndIsLogged) {
    engine::log::Capture capture;
    int live = 0;
    bool outerWentOn = false;
    int otherFrames = 0;
    auto failing = [](int& liveCount) -> Routine {
        Witness witness(liveCount);
        co_await engine::WaitFrame();
        throw std::runtime_error("broken step");
    };
    // Here the capture is read in the first pass, while the temporary lambda still exists; after
    // that only the reference parameters are used.
    Routines::Start([failing](int& liveCount, bool& wentOn) -> Routine {
        Witness witness(liveCount);
        co_await failing(liveCount);
        wentOn = true;
    }(live, outerWentOn));
    Routines::Start([](int& out) -> Routine {
        for (;;) {
            co_await engine::WaitFrame();
            ++out;
        }
    }(otherFrames));
    Routines::Start([]() -> Routine {
        co_await engine::WaitUntil([]() -> bool { throw std::runtime_error("bad condition"); });
    }());
    RunFrames(3);
    // The error passes through co_await into the outer routine, which ends there too, so both
    // witnesses are freed.
    EXPECT_FALSE(outerWentOn);
    EXPECT_EQ(live, 0);
    // Resumed on each of the three frames: errors in other routines do not hold this one up.
    EXPECT_EQ(otherFrames, 3);
    // Logged once, although it went through two routines.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "broken step"), 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "bad condition"), 1);
}

// Windows held by statics made before the first routine stop their routines as the process exits.
TEST(RoutineDeathTest, RoutinesStoppedWhileTheProcessExitsFindTheRunner) {
    // This style starts the test program afresh for the child, so the statics inside the statement
    // are created there in the order under test and not inherited from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Statics are destroyed in reverse order of construction. This one is made before the first
    // Start, so its destructor runs after those of statics that Start creates.
    struct StopsAtExit {
        engine::RoutineId id = 0;
        ~StopsAtExit() {
            engine::Routines::Stop(id);
            // The exit check looks for this text in the error output, so it also shows that Stop
            // returned.
            engine::log::Warning("stopped at exit");
        }
    };
    EXPECT_EXIT(
        {
            static StopsAtExit early;
            early.id = engine::Routines::Start([]() -> engine::Routine { co_await engine::WaitFrame(); }());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "stopped at exit");
}

} // namespace
