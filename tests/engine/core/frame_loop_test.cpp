/*
 * Pins down the frame loop: the order of phases, timers and routines, the fixed steps a frame
 * owes, the order and removal of hooks, and how Run paces itself and ends. Most tests use the
 * fixture's fake clock, where a frame lasts a sixtieth of a second, and let the hooks append to a
 * string or vector that is compared afterwards. The loop is a singleton, so a setting changed on
 * it stays until it is put back.
 */
#include "LoopFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <stdexcept>
#include <string>
#include <vector>

using engine::FramePhase;
using engine::Time;

namespace {

using FrameLoopTest = LoopTest;

TEST_F(FrameLoopTest, PhasesRoutinesAndTimersRunInFrameOrder) {
    std::vector<std::string> seen;
    std::vector<engine::Hook> hooks;
    const std::pair<FramePhase, const char*> phases[] = {
        {FramePhase::FixedUpdate, "FixedUpdate"}, {FramePhase::Input, "Input"},
        {FramePhase::Update, "Update"},           {FramePhase::LateUpdate, "LateUpdate"},
        {FramePhase::Layout, "Layout"},           {FramePhase::Render, "Render"},
        {FramePhase::EndOfFrame, "EndOfFrame"},   {FramePhase::Destroy, "Destroy"}};
    // Registered backwards: the phase decides the order, not the registration.
    for (int i = 7; i >= 0; --i)
        hooks.push_back(
            loop.AddHook(phases[i].first, [&seen, name = phases[i].second] { seen.push_back(name); }));

    // The coroutine reaches its captures through the lambda object, so that object has to stay in
    // scope while the routine runs. Calling a temporary lambda would leave the routine with a
    // dangling reference.
    auto watch = [&seen]() -> engine::Routine {
        co_await engine::WaitFrame();
        co_await engine::WaitFrame();
        seen.push_back("frame routine");
        co_await engine::WaitFixedStep();
        seen.push_back("fixed routine");
        co_await engine::WaitEndOfFrame();
        seen.push_back("end routine");
    };
    // Starting runs the body up to its first wait. Frame 1 ends that wait and frame 2 the second,
    // which is why nothing from the routine shows up in the first frame.
    engine::Routines::Start(watch());
    loop.RunFrame();
    // No fixed step yet: one frame is 0.0167 seconds, less than the 0.02 of a step.
    EXPECT_EQ(seen, (std::vector<std::string>{"Input", "Update", "LateUpdate", "Layout", "Render",
                                              "EndOfFrame", "Destroy"}));
    seen.clear();
    engine::Timers::Once(1.0 / 60.0, [&seen] { seen.push_back("timer"); });
    loop.RunFrame(); // the first fixed step is owed now
    EXPECT_EQ(seen, (std::vector<std::string>{"FixedUpdate", "Input", "Update", "timer", "frame routine",
                                              "LateUpdate", "Layout", "Render", "EndOfFrame", "Destroy"}));
    seen.clear();
    loop.RunFrame();
    // The routine began to wait for a fixed step after frame 2 had already run its own, so it
    // resumes in frame 3. It resumes after the FixedUpdate hooks, but its end-of-frame wait ends
    // before the EndOfFrame hooks.
    EXPECT_EQ(seen, (std::vector<std::string>{"FixedUpdate", "fixed routine", "Input", "Update", "LateUpdate",
                                              "Layout", "Render", "end routine", "EndOfFrame", "Destroy"}));
}

TEST_F(FrameLoopTest, FixedStepsOwedFollowTheFrameTime) {
    int steps = 0;
    float fixedDelta = 0.0f;
    auto hook = loop.AddHook(FramePhase::FixedUpdate, [&] {
        ++steps;
        // Inside a fixed step the delta time is the length of the step, not of the frame.
        fixedDelta = Time::DeltaTime();
    });
    std::vector<int> perFrame;
    for (int i = 0; i < 6; ++i) {
        const int before = steps;
        loop.RunFrame();
        perFrame.push_back(steps - before);
    }
    // After n frames the steps run so far are n / 60 / 0.02, rounded down: 0.83 gives 0, 1.67
    // gives 1, 2.5 gives 2, and frame 6 reaches 5.
    EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(fixedDelta, 0.02f);
    RunFrames(54);
    // 60 frames make one second, which is 50 steps of 0.02.
    EXPECT_EQ(steps, 50);

    // A stall counts as a third of a second, not as a burst of 250 steps.
    steps = 0;
    clock->Advance(5.0);
    loop.RunFrame();
    // A third of a second holds 16.67 steps, so 16 run and the rest is carried over.
    EXPECT_EQ(steps, 16);
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0 / 3.0, 1e-6);

    Time::SetTimeScale(0.0f);
    steps = 0;
    RunFrames(10);
    // Fixed steps follow scaled time, so none are owed while the scale is 0.
    EXPECT_EQ(steps, 0);
}

TEST_F(FrameLoopTest, PausedFrameHasZeroScaledDelta) {
    RunFrames(30);
    EXPECT_EQ(Time::FrameCount(), 30);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.5, 1e-9);
    Time::SetTimeScale(0.0f);
    loop.RunFrame();
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 60.0f);
    EXPECT_NEAR(Time::TimeSinceStart(), 0.5, 1e-9);
    // Real time counts the paused frame too, 31 in all, while the scaled time stays at 30 frames.
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 31.0 / 60.0, 1e-9);

    engine::log::Capture capture;
    Time::SetTimeScale(-1.0f);
    // The negative scale is not taken over; it still reads 0, and a warning is logged.
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "time scale"), 1);
    Time::SetTimeScale(2.0f);
    loop.RunFrame();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 2.0f / 60.0f);
}

TEST_F(FrameLoopTest, HooksRunByOrderThenRegistration) {
    std::string seen;
    auto c = loop.AddHook(
        FramePhase::Update, [&] { seen += 'c'; }, 5);
    auto a = loop.AddHook(
        FramePhase::Update, [&] { seen += 'a'; }, -1);
    auto d = loop.AddHook(
        FramePhase::Update, [&] { seen += 'd'; }, 5);
    auto b = loop.AddHook(FramePhase::Update, [&] { seen += 'b'; });
    loop.RunFrame();
    // Order -1 comes first, then b with the default order, then c and d, which share order 5 and
    // keep the order they were registered in.
    EXPECT_EQ(seen, "abcd");
    b.Reset();
    // Moving a handle neither removes nor registers the callback again: d keeps its place after c.
    engine::Hook moved = std::move(d);
    loop.RunFrame();
    EXPECT_EQ(seen, "abcdacd");
}

TEST_F(FrameLoopTest, HooksAddedOrRemovedDuringDispatch) {
    std::string seen;
    engine::Hook self;
    engine::Hook later;
    engine::Hook added;
    // The handles are captured by reference because they are assigned only after the callback
    // exists.
    self = loop.AddHook(FramePhase::Update, [&] {
        seen += 's';
        self.Reset(); // removes the running hook
        // The callback still uses its captures after removing itself, so the list has to keep a
        // removed callback alive until it returns.
        later.Reset();
        added = loop.AddHook(
            FramePhase::Update, [&] { seen += 'n'; }, -10);
    });
    later = loop.AddHook(FramePhase::Update, [&] { seen += 'l'; });
    auto stays = loop.AddHook(FramePhase::Update, [&] { seen += 'k'; });
    loop.RunFrame();
    // A hook removed before its turn is skipped in the same frame. One added during the dispatch
    // waits for the next frame, even with order -10, and then runs first.
    EXPECT_EQ(seen, "sk");
    loop.RunFrame();
    EXPECT_EQ(seen, "sknk");
}

// A manager never released keeps its hook until the process exits, after the loop's lists are gone.
TEST(FrameLoopHook, RemovesItsCallbackWhileTheListLivesAndLeavesADeadListAlone) {
    auto list = std::make_unique<engine::CallbackList>();
    std::string seen;
    engine::Hook first(*list, list->Add([&](bool) { seen += 'a'; }, 0, {}));
    engine::Hook moved(*list, list->Add([&](bool) { seen += 'b'; }, 0, {}));
    engine::Hook second = std::move(moved);
    list->Dispatch(false, "test");
    first.Reset();
    list->Dispatch(false, "test");
    // The first dispatch gives "ab", the second only "b", as the moved handle still holds its
    // callback.
    EXPECT_EQ(seen, "abb");
    list.reset();
    // The list is gone by now, so this reset must not touch it.
    second.Reset();
}

TEST_F(FrameLoopTest, OwnerBoundHooksGoWithTheirOwner) {
    int calls = 0;
    auto owner = std::make_unique<engine::Lifetime>();
    // No handle is kept here; the owner's token alone decides how long the callbacks stay.
    loop.AddHook(FramePhase::LateUpdate, owner->Token(), [&] { ++calls; });
    loop.OnPause(owner->Token(), [&](bool) { ++calls; });
    loop.RunFrame();
    loop.NotifyPause(true);
    EXPECT_EQ(calls, 2);
    owner.reset();
    loop.RunFrame();
    loop.NotifyPause(false);
    EXPECT_EQ(calls, 2);
}

TEST_F(FrameLoopTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    engine::log::Capture capture;
    std::string seen;
    auto bad = loop.AddHook(FramePhase::Update, [] { throw std::runtime_error("boom"); });
    // An int is not a std::exception and has no message, so it must be caught separately and
    // logged as unknown.
    auto weird = loop.AddHook(FramePhase::Update, [] { throw 7; });
    auto next = loop.AddHook(FramePhase::Update, [&] { seen += 'u'; });
    auto late = loop.AddHook(FramePhase::LateUpdate, [&] { seen += 'l'; });
    auto focus = loop.OnFocus([](bool) { throw std::logic_error("no focus"); });
    loop.RunFrame();
    loop.NotifyFocus(true);
    EXPECT_EQ(seen, "ul");
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "Update failed: boom"), 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "unknown exception"), 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "no focus"), 1);
}

TEST_F(FrameLoopTest, ApplicationCallbacksAndQuit) {
    std::vector<std::string> seen;
    auto focus = loop.OnFocus([&](bool on) { seen.push_back(on ? "focus" : "blur"); });
    auto pause = loop.OnPause([&](bool on) { seen.push_back(on ? "pause" : "resume"); });
    auto quit = loop.OnQuit([&] { seen.push_back("quit"); });
    loop.NotifyFocus(false);
    loop.NotifyPause(true);
    loop.NotifyPause(false);
    loop.NotifyFocus(true);

    // Reaching the frame limit also ends in a quit notification, without a call to NotifyQuit.
    loop.Run(5);
    EXPECT_EQ(Time::FrameCount(), 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"blur", "pause", "resume", "focus", "quit"}));

    // A quit during a frame ends the loop after that frame, and the listeners hear it once.
    SetUp();
    // The new clock also restarts the frame count, so frame 3 below is counted from 0 again. The
    // listeners registered above stay in place.
    seen.clear();
    auto quitter = loop.AddHook(FramePhase::Update, [&] {
        if (Time::FrameCount() == 3)
            loop.NotifyQuit();
    });
    loop.Run();
    EXPECT_EQ(Time::FrameCount(), 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"quit"}));
}

// Steps like the fake clock and remembers where the loop asked to sleep until.
class SleepRecorder final : public engine::Clock {
public:
    explicit SleepRecorder(std::vector<double>& sleeps) : sleeps_(sleeps) {}
    double Now() override { return now_; }
    // A frame takes 4 ms, well under a sixtieth of a second, so the loop has time left to sleep.
    void BeginFrame() override { now_ += 0.004; }
    // Records the deadline without moving the time, so the next frame starts only 4 ms later.
    void SleepUntil(double time) override { sleeps_.push_back(time); }

private:
    // A reference, because the loop owns the clock while the test reads the list.
    std::vector<double>& sleeps_;
    double now_ = 0.0;
};

TEST_F(FrameLoopTest, RunHoldsTheTargetFrameRate) {
    std::vector<double> sleeps;
    loop.SetClock(std::make_unique<SleepRecorder>(sleeps));
    ASSERT_EQ(loop.TargetFrameRate(), 60);
    EXPECT_FALSE(loop.VSync());
    loop.Run(3);
    ASSERT_EQ(sleeps.size(), 3u);
    // Each deadline is a sixtieth of a second after the time the frame began, before the clock's
    // own step. The third frame begins at 0.008 and so asks for about 0.0247.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(sleeps[i], i * 0.004 + 1.0 / 60.0, 1e-12);

    sleeps.clear();
    loop.SetClock(std::make_unique<SleepRecorder>(sleeps));
    // A target of 0 means no limit, so the loop never asks to sleep.
    loop.SetTargetFrameRate(0);
    loop.Run(3);
    // The fixture replaces only the clock, so the rate is set back here for later tests.
    loop.SetTargetFrameRate(60);
    EXPECT_TRUE(sleeps.empty());
}

} // namespace
