/*
 * Starts the offscreen platform at three portrait sizes, shows the loading window for one frame
 * and compares pixels of the captured picture with one near its corner. The window, the frame loop
 * and the scene are shared instances, so each pass has to undo its own state before the next size
 * starts.
 */
#include "engine/core/FrameLoop.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Scene.h"
#include "shell/entry/LoadingWindow.h"
#include "support/Screenshot.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <array>

namespace {

// The start-up picture covers the whole window in its background, whatever the window's
// proportions: nothing but the title and the progress stands out of it.
TEST(LoadingWindowPicture, TheBackgroundCoversTheWholeWindowAtEverySize) {
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(360, 800), glm::ivec2(600, 800)}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        ASSERT_TRUE(engine::StartPlatform({engine::Backend::Offscreen, size.x, size.y, "test"}));
        GameLoading::LoadingWindow& window = GameLoading::LoadingWindow::Instance();
        window.Launch();
        engine::FrameLoop::Instance().RunFrame();
        const engine::Image shot = testsupport::RenderAndCapture();
        ASSERT_EQ(shot.width, size.x);
        ASSERT_EQ(shot.height, size.y);
        // The colour near one corner is the reference, so the test holds for whatever background
        // colour the window uses.
        const std::uint8_t* corner = shot.At(2, 2);
        // Points keep two pixels clear of the border: at 540x960 the far corner is (537, 957)
        // where the last pixel is (539, 959). The last point lies at three quarters of the height,
        // row 720 of 960.
        const std::array<glm::ivec2, 4> points = {
            glm::ivec2(2, size.y - 3), glm::ivec2(size.x - 3, size.y - 3), glm::ivec2(size.x / 2, size.y - 3),
            glm::ivec2(2, size.y * 3 / 4)};
        for (const glm::ivec2 point : points) {
            const std::uint8_t* pixel = shot.At(point.x, point.y);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_EQ(pixel[channel], corner[channel]) << "at " << point.x << "," << point.y;
        }
        // The window is reset first, then the scene drops what was destroyed, and the platform
        // stops last, while nothing of this pass is left in the scene.
        window.Reset();
        engine::Scene::Main().FlushDestroyed();
        engine::StopPlatform();
    }
}

} // namespace
