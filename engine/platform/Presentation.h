#pragma once

#include "engine/core/FrameLoop.h"

#include <string>
#include <vector>

namespace engine {

// Frames whose picture is written as "frame_NNNNN.png" into `dir`: those listed, and every
// `every`-th frame when that is above 0.
struct ScreenshotPlan {
    std::string dir;
    std::vector<int> frames;
    int every = 0;
};

// Ties the presentation layer to the frame loop: window events at Input (focus, minimise and
// quit go to the loop), drawing at Render, deferred scene destruction at Destroy.
class Presentation {
public:
    explicit Presentation(ScreenshotPlan plan = {});
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

private:
    ScreenshotPlan plan_;
    Hook input_;
    Hook render_;
    Hook destroy_;
};

} // namespace engine
