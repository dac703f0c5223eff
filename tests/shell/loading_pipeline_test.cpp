/*
 * Drives a loading handler frame by frame with scripted steps and a listener that notes what it
 * hears and when. A source supplies the steps as coroutines, the handler runs them one after
 * another, and the listener receives a progress that rises smoothly towards the share of steps
 * done. Sources and listeners are passed by reference and declared before the handler, so they
 * outlive it, except where a test destroys one on purpose.
 */
#include "engine/core/Log.h"
#include "engine/core/LoopFixture.h"
#include "engine/core/Time.h"
#include "shell/LoadingHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using GameLoading::ILoadingListener;
using GameLoading::ILoadingTask;
using GameLoading::LoadingHandler;

// Frame numbers start at -1 to mean "not called", since frame 0 is a real result: Start reports
// within it. Values in shown and shownFrames pair up by index.
struct Recorder : ILoadingListener {
    int startFrame = -1;
    int finishFrame = -1;
    int finishes = 0;
    std::vector<float> shown;
    std::vector<int> shownFrames;

    void OnTaskStart() override { startFrame = engine::Time::FrameCount(); }
    void OnTaskLoading(float progress) override {
        shown.push_back(progress);
        shownFrames.push_back(engine::Time::FrameCount());
    }
    void OnTaskFinish() override {
        finishFrame = engine::Time::FrameCount();
        ++finishes;
    }
    // Gives the frame of the first report that reached 1, or -1 if none did.
    int FirstFullFrame() const {
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i] >= 1.0f)
                return shownFrames[i];
        return -1;
    }
};

// Steps that do their work at the first resume and then wait one frame; `failAt` throws instead.
struct Source : ILoadingTask {
    // The default failAt of -1 matches no step index, so nothing throws.
    explicit Source(int steps, int failAt = -1) : steps(steps), failAt(failAt) {}
    int steps;
    int failAt;
    int collected = 0;
    std::vector<int> workFrames;

    // The coroutine keeps only a pointer to its source, so the source has to live until its steps
    // are done.
    static engine::Routine Step(Source* self, int index) {
        // The throw comes before the frame is noted, so a failing step leaves no entry in
        // workFrames.
        if (index == self->failAt)
            throw std::runtime_error("step broke");
        self->workFrames.push_back(engine::Time::FrameCount());
        co_await engine::WaitFrame();
    }
    // Builds new routines on each call, because a routine that has run can't be run again.
    std::vector<engine::Routine> CollectTask() override {
        ++collected;
        std::vector<engine::Routine> list;
        for (int i = 0; i < steps; ++i)
            list.push_back(Step(this, i));
        return list;
    }
};

class LoadingPipelineTest : public LoopTest {};

TEST_F(LoadingPipelineTest, SevenStepsRunOnePerFrameBehindASmoothedProgress) {
    Source source(7);
    Recorder recorder;
    LoadingHandler handler;
    handler.CollectTask(source);
    handler.AddListener(recorder);
    EXPECT_EQ(handler.TotalCount(), 7);

    handler.Start();
    // The start notice, the first report and the first step's work happen inside Start.
    EXPECT_EQ(recorder.startFrame, 0);
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0], 0.0f);
    EXPECT_EQ(source.workFrames, std::vector<int>{0});

    RunFrames(7);
    EXPECT_EQ(source.workFrames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // The source has been asked for its steps twice by now, so collecting has to be repeatable and
    // do no loading work itself.
    EXPECT_EQ(source.collected, 2);

    RunFrames(100);
    // Never faster than the frame time, never backwards, so about a second before it is full.
    for (std::size_t i = 1; i < recorder.shown.size(); ++i) {
        EXPECT_GE(recorder.shown[i], recorder.shown[i - 1]);
        EXPECT_LE(recorder.shown[i] - recorder.shown[i - 1], 1.0f / 60.0f + 1e-5f);
    }
    // Sixty rises of 1/60 make 1, but float rounding can leave the sum just short and cost one
    // more frame, hence 60 or 61.
    const int full = recorder.FirstFullFrame();
    EXPECT_GE(full, 60);
    EXPECT_LE(full, 61);
    // Listeners see the full bar before the finish notice, which follows two frames later.
    EXPECT_EQ(recorder.finishFrame, full + 2);
    EXPECT_EQ(recorder.finishes, 1);
    EXPECT_EQ(recorder.shown.back(), 1.0f);
}

TEST_F(LoadingPipelineTest, ALongFrameJumpsToTheShareOfStepsDone) {
    Source source(4);
    Recorder recorder;
    LoadingHandler handler;
    handler.CollectTask(source);
    handler.AddListener(recorder);
    handler.Start();
    // With 0.3 seconds per frame, time alone would allow 0.3, but one step of four is done after
    // the first frame. The lower value, 1/4, is reported.
    clock->SetStep(0.3);
    RunFrames(1);
    EXPECT_FLOAT_EQ(recorder.shown.back(), 0.25f);
    RunFrames(6);
    EXPECT_EQ(recorder.finishes, 1);
}

TEST_F(LoadingPipelineTest, SourcesAndListenersAddedTwiceCountOnce) {
    Source source(3);
    Recorder recorder;
    LoadingHandler handler;
    handler.CollectTask(source);
    handler.CollectTask(source);
    handler.AddListener(recorder);
    handler.AddListener(recorder);
    // Counting the source twice would give 6.
    EXPECT_EQ(handler.TotalCount(), 3);
    handler.Start();
    RunFrames(90);
    EXPECT_EQ(source.workFrames.size(), 3u);
    EXPECT_EQ(recorder.finishes, 1);
    EXPECT_EQ(recorder.startFrame, 0);
    // One report per frame, not two.
    EXPECT_EQ(recorder.shownFrames[1], 1);
    EXPECT_EQ(recorder.shownFrames[2], 2);
}

TEST_F(LoadingPipelineTest, AFailingStepEndsTheRunAndTheProgressStaysBelowOne) {
    engine::log::Capture capture;
    // Step index 2 of five throws, so two steps finish and the progress stops at 2/5, which is
    // 0.4.
    Source source(5, 2);
    Recorder recorder;
    LoadingHandler handler;
    handler.CollectTask(source);
    handler.AddListener(recorder);
    handler.Start();
    RunFrames(200);
    EXPECT_EQ(source.workFrames, (std::vector<int>{0, 1}));
    EXPECT_EQ(recorder.finishes, 0);
    EXPECT_FLOAT_EQ(recorder.shown.back(), 0.4f);
    // Reports still arrive in the last frame, although the steps after the failed one never run.
    EXPECT_EQ(recorder.shownFrames.back(), 200);
    EXPECT_TRUE(capture.Contains("step broke"));
}

TEST_F(LoadingPipelineTest, ARunWithoutStepsStillFinishes) {
    // With no steps there is no share to divide out, and the run must still end, exactly once.
    Source source(0);
    Recorder recorder;
    LoadingHandler handler;
    handler.CollectTask(source);
    handler.AddListener(recorder);
    handler.Start();
    RunFrames(100);
    EXPECT_EQ(recorder.finishes, 1);
}

TEST_F(LoadingPipelineTest, GoneListenersAreSkippedAndAGoneOwnerEndsTheRun) {
    Source source(3);
    Recorder kept;
    // Held by pointer so that it can be destroyed in the middle of the run.
    auto gone = std::make_unique<Recorder>();
    LoadingHandler handler;
    handler.CollectTask(source);
    handler.AddListener(*gone);
    // Registered after the listener that goes away, so skipping that one must not cut off the
    // rest.
    handler.AddListener(kept);
    handler.Start();
    RunFrames(2);
    gone.reset();
    RunFrames(90);
    EXPECT_EQ(kept.finishes, 1);

    Source stopped(3);
    Recorder quiet;
    auto owner = std::make_unique<engine::Lifetime>();
    LoadingHandler owned;
    owned.CollectTask(stopped);
    owned.AddListener(quiet);
    owned.Start(owner->Token());
    RunFrames(1);
    owner.reset();
    RunFrames(90);
    // Step 0 works inside Start and step 1 in the next frame. The owner is gone before the third,
    // and no finish is reported.
    EXPECT_EQ(stopped.workFrames.size(), 2u);
    EXPECT_EQ(quiet.finishes, 0);
}

} // namespace
