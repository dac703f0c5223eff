#pragma once

#include "engine/core/Clock.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "engine/core/Timers.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh loop on a fake clock at 60 frames per second; whatever a test leaves running is stopped.
class LoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<engine::FakeClock>();
        clock = fake.get();
        loop.SetClock(std::move(fake));
    }
    void TearDown() override {
        engine::Routines::StopAll();
        engine::Timers::Reset();
        loop.SetClock(std::make_unique<engine::FakeClock>());
    }
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i)
            loop.RunFrame();
    }

    engine::FrameLoop& loop = engine::FrameLoop::Instance();
    engine::FakeClock* clock = nullptr;
};
