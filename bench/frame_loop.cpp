/*
 * Times single frames of the shared frame loop while it carries hooks, routines and timers in
 * equal numbers. All of them are registered before the timed loop, so only the running of a frame
 * is measured, not the setup.
 */
#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/core/Timers.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

engine::Routine EveryFrame(int& counter) {
    for (;;) {
        co_await engine::WaitFrame();
        ++counter;
    }
}

engine::Routine Sleeper() {
    for (;;)
        co_await engine::WaitSeconds(1000.0);
}

// One frame with `n` Update hooks, `n` routines resumed each frame, `n` sleeping routines and `n` timers.
void RunFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    loop.SetClock(std::make_unique<engine::FakeClock>());
    int counter = 0;
    std::vector<engine::Hook> hooks;
    for (int i = 0; i < n; ++i) {
        hooks.push_back(loop.AddHook(engine::FramePhase::Update, [&counter] { ++counter; }));
        engine::Routines::Start(EveryFrame(counter));
        engine::Routines::Start(Sleeper());
        engine::Timers::Repeat(1000.0, [&counter] { ++counter; });
    }
    for (auto _ : state)
        loop.RunFrame();
    benchmark::DoNotOptimize(counter);
    // The routines and timers hold references to the local counter and live in shared state, so
    // they must go before this function returns and the next size runs.
    engine::Routines::StopAll();
    engine::Timers::Reset();
}
BENCHMARK(RunFrame)->Arg(10)->Arg(100)->Arg(1000);

} // namespace

BENCHMARK_MAIN();
