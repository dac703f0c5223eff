/*
 * Drives the platform layer through an SDL window: each test resizes it or queues SDL events,
 * pumps them, and reads the outcome from the render device, the Input singleton or a callback. The
 * picture keeps the proportions of the first window, and bars fill whatever the window has beyond
 * it. Pointer positions come out in picture pixels with y counted upwards from the bottom, while
 * SDL counts window pixels downwards from the top. Most expected values below come from that
 * conversion.
 */
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlRenderDevice.h"
#include "engine/platform/WindowShape.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// A real window on SDL's dummy video driver: it resizes and reports events like any other, but
// has no screen, so the window manager's minimise cannot happen here.
class WindowTest : public ::testing::Test {
protected:
    // The driver variables have to be set before the platform starts, because SDL reads them when
    // it initialises.
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(engine::StartPlatform({engine::Backend::Window, 540, 960, "window test"}));
        // The cast gives null for any other kind of device. The asserts then fail the set-up, and
        // the test body does not run with a bad pointer.
        device = dynamic_cast<engine::SdlRenderDevice*>(engine::Renderer::Instance().Device());
        ASSERT_NE(device, nullptr);
        ASSERT_NE(device->Window(), nullptr);
    }
    void TearDown() override { engine::StopPlatform(); }
    // Only queues the event, marked with the window's id. It takes effect at the next
    // PumpPlatformEvents.
    void Push(Uint8 windowEvent) const {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(device->Window());
        event.window.event = windowEvent;
        SDL_PushEvent(&event);
    }
    engine::SdlRenderDevice* device = nullptr;
};

TEST_F(WindowTest, TheFirstWindowFitsTheScreenAndAResizedOneKeepsThePortraitPicture) {
    // The expected size is worked out from the display that the driver reports, so the test does
    // not depend on one screen size.
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(device->Window(), &width, &height);
    EXPECT_EQ(glm::ivec2(width, height), engine::FirstWindowSize({540, 960}, {usable.w, usable.h}));
    // This size, not 540 by 960, is what later pictures are fitted to, since a low screen makes
    // the first window smaller.
    const glm::ivec2 first(width, height);

    // Wider than the picture, taller than it, exactly doubled, and back to the start.
    const std::vector<glm::ivec2> sizes = {{1200, 600}, {400, 1000}, first * 2, first};
    for (const glm::ivec2 size : sizes) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        SDL_SetWindowSize(device->Window(), size.x, size.y);
        engine::PumpPlatformEvents({});
        const glm::ivec2 picture = device->OutputSize();
        EXPECT_EQ(picture, engine::FitAspect(first, size));
        // The picture fills the window in at least one direction, so bars lie along one axis at
        // most.
        EXPECT_TRUE(picture.x == size.x || picture.y == size.y);
    }
}

TEST_F(WindowTest, PointsOfALetterboxedWindowComeInThePicturesPixels) {
    SDL_SetWindowSize(device->Window(), 1200, 600);
    engine::PumpPlatformEvents({});
    const glm::ivec2 picture = device->OutputSize();
    // Without bars at the sides the test would not show any conversion, so it stops here.
    ASSERT_LT(picture.x, 1200);
    // The window's centre is the picture's centre, whatever the bars beside it.
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = SDL_GetWindowID(device->Window());
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.x = 600;
    // 150 of 600 is a quarter of the way down, which is three quarters of the way up: picture.y *
    // 0.75.
    press.button.y = 150;
    SDL_PushEvent(&press);
    engine::PumpPlatformEvents({});
    ASSERT_TRUE(engine::Input::Instance().PointerHeld(0));
    const glm::vec2 at = engine::Input::Instance().PointerPosition(0);
    EXPECT_NEAR(at.x, picture.x / 2.0f, 1.0f);
    EXPECT_NEAR(at.y, picture.y * 0.75f, 1.0f);
    // The singleton remembers held pointers, so the mouse is let go before the finger comes down.
    engine::Input::Instance().ReleaseAll();

    // A finger a quarter of the picture right of the centre, given as a fraction of the whole
    // window: it lands on the picture point the mouse would.
    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.windowID = SDL_GetWindowID(device->Window());
    touch.tfinger.fingerId = 7;
    // Were the picture 336 wide, this would be (600 + 84) / 1200 = 0.57. Back in picture pixels
    // that is 168 + 84 = 252, or 0.75 of the width.
    touch.tfinger.x = (600.0f + picture.x / 4.0f) / 1200.0f;
    touch.tfinger.y = 0.25f;
    SDL_PushEvent(&touch);
    engine::PumpPlatformEvents({});
    // The finger has SDL id 7 but shows up as pointer 1, so SDL's finger ids are not passed on as
    // they are. Pointer 0 is the mouse.
    ASSERT_TRUE(engine::Input::Instance().PointerHeld(1));
    const glm::vec2 finger = engine::Input::Instance().PointerPosition(1);
    EXPECT_NEAR(finger.x, picture.x * 0.75f, 1.0f);
    EXPECT_NEAR(finger.y, picture.y * 0.75f, 1.0f);
    engine::Input::Instance().ReleaseAll();
}

TEST_F(WindowTest, APressOnTheBarsTouchesNothingAndAHeldMouseStaysAtThePicturesEdge) {
    SDL_SetWindowSize(device->Window(), 1200, 600);
    engine::PumpPlatformEvents({});
    const glm::vec2 picture = device->OutputSize();
    // The picture is centred, so each side gets half of the spare width.
    const float bar = (1200.0f - picture.x) / 2.0f;
    // Makes sure that left / 2, used in the steps below, lies well inside the bar.
    ASSERT_GT(bar, 100.0f);
    // One mouse event and what should follow from it. Whether the pointer is held carries over
    // from step to step, so their order matters.
    struct Step {
        const char* what;
        Uint32 type;
        int x, y;
        bool held;
        // Where the frame's one pointer event came; none when the step had no effect.
        std::optional<glm::vec2> at;
    };
    const glm::vec2 centre = picture / 2.0f;
    const int left = static_cast<int>(bar);
    // A press counts only if it starts on the picture. Once held, the pointer is kept half a pixel
    // inside the nearest edge: (-40, 700) is left of and below the window, so it gives (0.5, 0.5).
    // A release outside still ends the drag and is reported at the right edge, picture.x - 0.5.
    const Step steps[] = {
        {"a press on the left bar", SDL_MOUSEBUTTONDOWN, left / 2, 300, false, std::nullopt},
        {"its release", SDL_MOUSEBUTTONUP, left / 2, 300, false, std::nullopt},
        {"a press on the picture", SDL_MOUSEBUTTONDOWN, 600, 300, true, centre},
        {"dragged onto the left bar", SDL_MOUSEMOTION, left / 2, 300, true, glm::vec2(0.5f, centre.y)},
        {"dragged past the window's corner", SDL_MOUSEMOTION, -40, 700, true, glm::vec2(0.5f)},
        {"back on the picture", SDL_MOUSEMOTION, 600, 150, true, glm::vec2(centre.x, picture.y * 0.75f)},
        {"let go beyond the right bar", SDL_MOUSEBUTTONUP, 1300, 300, false,
         glm::vec2(picture.x - 0.5f, centre.y)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        SDL_Event event{};
        event.type = step.type;
        // Motion and button events use different members of the SDL_Event union, so only the one
        // matching the type may be filled.
        if (step.type == SDL_MOUSEMOTION) {
            event.motion.windowID = SDL_GetWindowID(device->Window());
            // Marks the left button as down during the move, as SDL does in a real drag.
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = step.x;
            event.motion.y = step.y;
        } else {
            event.button.windowID = SDL_GetWindowID(device->Window());
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = step.type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = step.x;
            event.button.y = step.y;
        }
        SDL_PushEvent(&event);
        engine::PumpPlatformEvents({});
        const engine::Input& input = engine::Input::Instance();
        EXPECT_EQ(input.PointerHeld(0), step.held);
        // The count is for this step alone, so each pump has to start a new frame of input. An
        // ignored press or release must leave no event at all.
        ASSERT_EQ(input.PointerEvents().size(), step.at ? 1u : 0u);
        if (step.at) {
            EXPECT_NEAR(input.PointerEvents()[0].position.x, step.at->x, 1.0f);
            EXPECT_NEAR(input.PointerEvents()[0].position.y, step.at->y, 1.0f);
        }
    }
}

TEST_F(WindowTest, MinimisingPausesTheGameAndRestoringResumesIt) {
    std::vector<bool> paused;
    // Only the second callback, the one for pausing, is set; the other two stay empty.
    const engine::PlatformCallbacks callbacks{{}, [&paused](bool pause) { paused.push_back(pause); }, {}};
    Push(SDL_WINDOWEVENT_MINIMIZED);
    engine::PumpPlatformEvents(callbacks);
    Push(SDL_WINDOWEVENT_RESTORED);
    engine::PumpPlatformEvents(callbacks);
    // Exactly one call for each event: a pause, then a resume.
    EXPECT_EQ(paused, (std::vector<bool>{true, false}));
}

} // namespace
