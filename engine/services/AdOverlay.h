#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/render/CameraView.h"
#include "engine/services/CountdownAds.h"

#include <glm/glm.hpp>

namespace engine {

// The countdown ad drawn full screen over everything, with a close button (or Escape) that ends it
// early without its reward.
class AdOverlay {
public:
    explicit AdOverlay(CountdownAdService& ads);
    // Hands the pointers back to the interface.
    ~AdOverlay();

    // Reads this frame's clicks and submits the drawing; runs before the frame is rendered.
    void Update();
    void AttachToFrameLoop();
    // The close button in screen pixels from the bottom-left corner: (x, y, width, height).
    static glm::vec4 CloseButton();

private:
    void Draw(const CountdownAdService::Screen& screen);

    CountdownAdService& ads_;
    CameraView view_;
    Hook hook_;
};

} // namespace engine
