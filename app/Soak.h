#pragma once

#include "app/DialogScript.h"
#include "app/JoystickScript.h"
#include "engine/core/FrameLoop.h"

#include <cstddef>
#include <memory>
#include <vector>

// A long run of battles back to back, the lobby in between, played by self-play's pilot: the
// process's resident memory is sampled each minute of game time, and the run fails when a sample
// after the first battle exceeds the one taken as it ended by more than `Tolerance`. Every battle
// replays the first one's chapter: a chapter won opens the next, whose new art would be counted
// as growth.
class Soak {
public:
    static constexpr double Tolerance = 0.10;
    static constexpr double SampleEvery = 60.0;
    static constexpr int FailedExitCode = 5;

    explicit Soak(int minutes);

    // 0 when memory stayed within the tolerance and the run lasted its minutes.
    int ExitCode() const;

private:
    void Step();
    void Sample(double now);
    void Report() const;

    double length;
    double nextSample = 0.0;
    std::unique_ptr<DialogScript> eyes;
    std::unique_ptr<JoystickScript> hand;
    int battles = 0;
    bool wasInBattle = false;
    // The chapter of the first battle; 0 until it starts.
    int chapter = 0;
    // Resident bytes each minute, and the index of the sample after the first battle.
    std::vector<std::size_t> samples;
    std::size_t baseline = 0;
    bool ended = false;
    engine::Hook hook;
};
