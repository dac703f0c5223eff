/*
 * Puts event pumping, drawing and the scene's deferred destruction into the frame loop as three
 * hooks registered by the constructor. The render hook checks the screenshot plan against the
 * frame counter each time it runs. It reads the plan through `this`, so the object must stay alive
 * while that hook is registered.
 */
#include "engine/platform/Presentation.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>

namespace engine {

namespace {
// Drawing waits for everything else submitted in the Render phase.
constexpr int kDrawOrder = 1000;
} // namespace

Presentation::Presentation(ScreenshotPlan plan) : plan_(std::move(plan)) {
    if (!plan_.dir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(plan_.dir, error);
        if (error) {
            log::Error("screenshots: cannot make {}: {}", plan_.dir, error.message());
            // An empty directory is what the render hook tests, so a folder that cannot be made
            // turns screenshots off and leaves the game running.
            plan_.dir.clear();
        }
    }
    FrameLoop& loop = FrameLoop::Instance();
    input_ = loop.AddHook(FramePhase::Input, [] {
        PumpPlatformEvents({[](bool focused) { FrameLoop::Instance().NotifyFocus(focused); },
                            [](bool paused) { FrameLoop::Instance().NotifyPause(paused); },
                            [] { FrameLoop::Instance().NotifyQuit(); }});
    });
    render_ = loop.AddHook(
        FramePhase::Render,
        [this] {
            const int frame = Time::FrameCount();
            const bool listed =
                std::find(plan_.frames.begin(), plan_.frames.end(), frame) != plan_.frames.end();
            // Testing `every` first also keeps the remainder from dividing by 0. With every = 30,
            // frames 30, 60 and 90 match.
            const bool periodic = plan_.every > 0 && frame % plan_.every == 0;
            if (!plan_.dir.empty() && (listed || periodic)) {
                // Asked for before Render so that the request is waiting when this frame is drawn.
                // Frame 42 becomes frame_00042.png.
                Renderer::Instance().RequestScreenshot(
                    (std::filesystem::path(plan_.dir) / fmt::format("frame_{:05}.png", frame)).string());
            }
            Renderer::Instance().Render();
        },
        kDrawOrder);
    destroy_ = loop.AddHook(FramePhase::Destroy, [] { Scene::Main().FlushDestroyed(); });
}

} // namespace engine
