/*
 * Checks the rendering layer at three levels: camera arithmetic that needs no platform, real
 * pixels from the offscreen backend, and the counters kept by the null backend. The offscreen
 * tests submit batches, sprites, rects or text to the shared Renderer, render, and compare single
 * pixels of the captured image with positions worked out by hand. What was submitted counts for
 * one frame, so a test that renders twice submits twice. The platform has to start before the
 * first draw and stop at the end of each test, because the renderer is one instance for the whole
 * process.
 */
#include "support/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/TextRaster.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace {

using engine::CameraView;
using engine::Renderer;

void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(CameraView, ConvertsBetweenWorldViewportAndScreen) {
    engine::Screen::SetSize(1080, 1920);
    CameraView view;
    view.position = {10, -2, -10};
    // The size is half the visible height: 1920 / 1080 * 4 = 7.1111, and times the aspect 0.5625
    // that gives a half width of exactly 4.
    view.size = 1920.0f / 1080.0f * 4.0f;

    EXPECT_NEAR(view.Aspect(), 0.5625f, 1e-6f);
    EXPECT_NEAR(view.HalfExtents().x, 4.0f, 1e-5f);
    EXPECT_NEAR(view.HalfExtents().y, 7.1111f, 1e-3f);
    // x 14 lies 4 units right of the camera, on the right edge, so it maps to 1. The third value
    // is the distance from the camera: 0 - (-10) = 10.
    ExpectNear(view.WorldToViewport({14, -2, 0}), {1.0f, 0.5f, 10.0f});
    ExpectNear(view.WorldToViewport({6, -2 - 7.1111f, 0}), {0.0f, 0.0f, 10.0f});
    ExpectNear(view.WorldToScreen({14, -2, 0}), {1080.0f, 960.0f, 10.0f});
    ExpectNear(view.ViewportToWorld({0.5f, 0.5f, 10.0f}), {10.0f, -2.0f, 0.0f});
    // Screen y 1920 is the top edge. A depth of 0 means no distance from the camera, so the result
    // lies in its own plane at z -10.
    ExpectNear(view.ScreenToWorld({0, 1920, 0}), {6.0f, -2 + 7.1111f, -10.0f});
    const glm::vec3 world{11.25f, 3.5f, 0.0f};
    ExpectNear(view.ScreenToWorld(view.WorldToScreen(world)), world);

    // A view on the right half of the screen.
    view.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    // Half the width leaves 540 by 1920 pixels, and 540 / 1920 = 0.28125.
    EXPECT_NEAR(view.Aspect(), 0.28125f, 1e-6f);
    const glm::vec2 screen = view.ViewportToScreen({0.0f, 1.0f});
    EXPECT_NEAR(screen.x, 540.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 1920.0f, 1e-3f);
    // The left edge of the view is at pixel 540, so x gives (810 - 540) / 540 = 0.5 and y gives
    // 480 / 1920 = 0.25.
    EXPECT_NEAR(view.ScreenToViewport({810.0f, 480.0f}).x, 0.5f, 1e-5f);
    EXPECT_NEAR(view.ScreenToViewport({810.0f, 480.0f}).y, 0.25f, 1e-5f);
}

// The scale applies before the translation, so the centre stays in world units and is not
// multiplied by the size.
glm::mat4 Quad(glm::vec2 center, glm::vec2 size) {
    return glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(center, 0.0f)), glm::vec3(size, 1.0f));
}

// Every byte is 255, alpha included, so a drawn pixel takes just the colour of its instance.
std::shared_ptr<const engine::Texture> WhiteTexture() {
    engine::Image image(4, 4);
    std::fill(image.pixels.begin(), image.pixels.end(), std::uint8_t{255});
    return std::make_shared<const engine::Texture>(std::move(image), "white");
}

class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, though TearDown still runs.
        ASSERT_TRUE(engine::StartPlatform({engine::Backend::Offscreen, 200, 100, "test"}));
        view_.id = CameraView::NewId();
        view_.size = 5.0f; // 20 x 10 world units over 200 x 100 pixels
        view_.clearColor = {0, 0, 0, 1};
    }
    void TearDown() override { engine::StopPlatform(); }
    engine::Image Shot() { return testsupport::RenderAndCapture(); }
    CameraView view_;
};

TEST_F(OffscreenTest, BatchesDrawInDrawOrderWithOneCallEach) {
    auto white = WhiteTexture();
    // At 10 pixels per unit, with world 0 at pixel column 100, the first red quad covers columns
    // 80 to 120, the second 10 to 30, and the blue one below 90 to 130.
    std::vector<engine::SpriteInstance> red{{Quad({0, 0}, {4, 4}), {1, 1, 0, 0}, {1, 0, 0, 1}},
                                            {Quad({-8, 0}, {2, 2}), {1, 1, 0, 0}, {1, 0, 0, 1}}};
    std::vector<engine::SpriteInstance> blue{{Quad({1, 0}, {4, 4}), {1, 1, 0, 0}, {0, 0, 1, 1}}};
    // Submitted first but drawn last: a higher order lies over a lower one.
    Renderer::Instance().DrawBatch(view_, white, blue, 5);
    Renderer::Instance().DrawBatch(view_, white, red, 1);
    engine::Image image = Shot();
    // Two batches but three quads: the two red instances share one draw call.
    EXPECT_EQ(Renderer::Instance().LastStats().batches, 2);
    EXPECT_EQ(Renderer::Instance().LastStats().drawCalls, 2);
    EXPECT_EQ(Renderer::Instance().LastStats().quads, 3);
    ASSERT_EQ(image.width, 200);
    EXPECT_EQ(image.At(100, 50)[2], 255) << "blue over red where they overlap";
    EXPECT_EQ(image.At(100, 50)[0], 0);
    // Column 85 is world x -1.5, inside red (-2 to 2) but left of blue, which starts at -1.
    EXPECT_EQ(image.At(85, 50)[0], 255) << "red where only red lies";
    EXPECT_EQ(image.At(20, 50)[0], 255) << "the second instance of the batch";
    EXPECT_EQ(image.At(50, 20)[0], 0) << "clear colour elsewhere";
}

TEST_F(OffscreenTest, SingleSpritesFlashAndTheOverlayDarkensAroundAHole) {
    auto white = WhiteTexture();
    engine::Sprite sprite{"white", white, 0, 0, 4, 4, {}};
    // The hole sits in the upper right quarter: viewport y runs up, pixel rows down.
    view_.overlay = {true, {0, 0, 0, 1}, {0.75f, 0.75f}, 0.2f, 0.05f};
    // Green sprite fully lerped to white.
    Renderer::Instance().DrawSprite(view_, sprite, Quad({-5, 0}, {4, 4}), {0, 1, 0, 1}, {1, 1, 1, 1}, 0);
    // The rect fills the full height at x 3 to 7, so column 150 is green at every row and only the
    // overlay decides what shows there.
    Renderer::Instance().DrawRect(view_, Quad({5, 0}, {4, 10}), {0, 1, 0, 1}, 0);
    engine::Image image = Shot();
    ASSERT_EQ(image.width, 200);
    EXPECT_EQ(image.At(50, 50)[0], 0) << "outside the hole everything is dark";
    // Column 150 of 200 and row 25 of 100 are viewport (0.75, 0.75), the centre of the hole.
    EXPECT_EQ(image.At(150, 25)[1], 255) << "inside the hole the green rect shows";
    // Row 80 is viewport y 0.2, which is 0.55 below the centre of the hole.
    EXPECT_EQ(image.At(150, 80)[1], 0) << "the lower part of the rect lies outside the hole";
    view_.overlay.enabled = false;
    Renderer::Instance().DrawSprite(view_, sprite, Quad({-5, 0}, {4, 4}), {0, 1, 0, 1}, {1, 1, 1, 1}, 0);
    image = Shot();
    // The tint is pure green, so red can reach 255 only through the flash colour.
    EXPECT_EQ(image.At(50, 50)[0], 255) << "the flash turns the sprite white";
}

TEST_F(OffscreenTest, DrawsOnlyTheFramesPicturedWhenAskedTo) {
    const auto fill = [this](const engine::Color& color) {
        Renderer::Instance().DrawRect(view_, Quad({0, 0}, {20, 10}), color, 0);
    };
    fill({0, 0, 1, 1});
    Shot();
    Renderer::Instance().DrawOnlyScreenshots(true);
    fill({1, 0, 0, 1});
    // Nobody asked for a picture of this frame, so the last drawn image must still be the blue
    // one.
    Renderer::Instance().Render();
    ASSERT_EQ(testsupport::LastDrawn().width, 200);
    EXPECT_EQ(testsupport::LastDrawn().At(100, 50)[2], 255) << "a frame nobody pictures is not drawn";
    fill({1, 0, 0, 1});
    EXPECT_EQ(Shot().At(100, 50)[0], 255) << "a pictured frame is";
    Renderer::Instance().DrawOnlyScreenshots(false);
    fill({0, 1, 0, 1});
    // A plain Render, not a Shot: green can appear only if frames are drawn without a request
    // again.
    Renderer::Instance().Render();
    EXPECT_EQ(testsupport::LastDrawn().At(100, 50)[1], 255) << "every frame is drawn again";
}

TEST_F(OffscreenTest, TextRendersLatinAndChineseFromCache) {
    const engine::Image latin = engine::RasterizeText("Score", 20);
    const engine::Image chinese = engine::RasterizeText("未找到", 20);
    ASSERT_FALSE(latin.Empty());
    ASSERT_FALSE(chinese.Empty());
    auto inked = [](const engine::Image& image) {
        int count = 0;
        // Starts at byte 3 and steps by 4 to read the alpha of each pixel, counting those more
        // than half covered.
        for (size_t i = 3; i < image.pixels.size(); i += 4) {
            count += image.pixels[i] > 128 ? 1 : 0;
        }
        return count;
    };
    EXPECT_GT(inked(chinese), 50) << "Chinese glyphs come from the fallback font";
    EXPECT_GT(engine::MeasureTextPixels("a\nb", 20).y, engine::MeasureTextPixels("a", 20).y);

    engine::TextStyle style;
    style.pixelSize = 20;
    // Matches the 10 screen pixels per world unit of the view, so the text is drawn at its raster
    // size.
    style.pixelsPerUnit = 10.0f;
    Renderer::Instance().DrawText(view_, "Hi 你好", style, {0, 0, 0}, 0);
    engine::Image image = Shot();
    ASSERT_EQ(image.width, 200);
    int lit = 0;
    // Scans the middle row 40 pixels to each side of the centre. The low bound leaves room for
    // fonts that differ between machines.
    for (int x = 60; x < 140; ++x) {
        lit += image.At(x, 50)[0] > 128 ? 1 : 0;
    }
    EXPECT_GT(lit, 3);
}

TEST(NullBackend, CountsSubmissionsAndDrawsNothing) {
    ASSERT_TRUE(engine::StartPlatform({engine::Backend::Null, 100, 100, "test"}));
    CameraView view;
    view.id = CameraView::NewId();
    std::vector<engine::SpriteInstance> many(5000);
    Renderer::Instance().DrawBatch(view, WhiteTexture(), many, 0);
    Renderer::Instance().Render();
    EXPECT_EQ(Renderer::Instance().LastStats().quads, 5000);
    engine::log::Capture capture;
    Renderer::Instance().RequestScreenshot("/tmp/never.png");
    Renderer::Instance().Render();
    // The null backend has no image to save, so the request must not be reported as done.
    EXPECT_FALSE(Renderer::Instance().ScreenshotSaved());
    engine::StopPlatform();
}

} // namespace
