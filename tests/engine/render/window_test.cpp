/*
 * Checks that the window backend opens, draws three frames, saves a picture and closes. One test
 * plays two parts: the outer run starts the same executable again under a virtual display and
 * looks only at its exit code, while the inner run does the drawing. An environment variable tells
 * the two apart.
 */
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>

namespace {

// The window backend needs a display: the test runs itself again under a virtual X server.
TEST(WindowBackend, OpensDrawsAndClosesUnderXvfb) {
    // The command below sets this variable for the child; without it the child would start itself
    // again without end.
    if (std::getenv("QUVARDE_IN_XVFB") == nullptr) {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "xvfb-run is not installed";
        }
        // On Linux this link names the running executable, so the child is the same build.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        // X and GL libraries keep allocations to the end of the process; only this child ignores them.
        const std::string command = fmt::format(
            "xvfb-run -a env -u SDL_VIDEODRIVER QUVARDE_IN_XVFB=1 ASAN_OPTIONS=detect_leaks=0 '{}' "
            "--gtest_filter=WindowBackend.OpensDrawsAndClosesUnderXvfb >/dev/null 2>&1",
            self);
        // The child's output is thrown away, so a failure prints the command to run by hand.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return;
    }
    ASSERT_TRUE(engine::StartPlatform({engine::Backend::Window, 270, 480, "quvarde test"}));
    EXPECT_EQ(engine::ActiveBackend(), engine::Backend::Window);
    {
        engine::CameraView view;
        view.id = engine::CameraView::NewId();
        view.clearColor = {0, 0, 1, 1};
        const TempFolder folder("quvarde-window");
        const std::string path = (folder / "shot.png").string();
        for (int frame = 0; frame < 3; ++frame) {
            engine::PumpPlatformEvents({});
            engine::Renderer::Instance().DrawRect(view, glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)),
                                                  {1, 0, 0, 1}, 0);
            // The request comes before the Render that fulfils it.
            if (frame == 2) {
                engine::Renderer::Instance().RequestScreenshot(path);
            }
            engine::Renderer::Instance().Render();
        }
        EXPECT_TRUE(engine::Renderer::Instance().ScreenshotSaved());
        // The counters cover the last frame only: one rect, not three.
        EXPECT_EQ(engine::Renderer::Instance().LastStats().drawCalls, 1);
    }
    engine::StopPlatform();
    EXPECT_EQ(engine::ActiveBackend(), engine::Backend::Null);
}

} // namespace
