/*
 * Checks that the overlay covers the screen and the interface while an ad shows, and that a press
 * on its button or Escape ends the ad. The fixture brings an ad service to the showing state, then
 * each test pushes input and runs frames in which the overlay reads that input and acts on the
 * service. Time moves only through Advance, so the countdown never depends on the clock. Input and
 * renderer are shared by the whole process and are reset around each test.
 */
#include "engine/assets/ImageFile.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/services/AdOverlay.h"
#include "engine/view/Camera.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using engine::AdNoticeKind;

class AdOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::StartPlatform({engine::Backend::Offscreen, 200, 400, "test"}));
        // The game's own camera clears to white, so whatever is dark is the overlay.
        scene_.Create("Camera")->AddComponent<engine::Camera>()->SetClearColor(engine::Color::White());
        ads_.Listen({}, [this](const engine::AdNotice& notice) { heard_.push_back(notice.kind); });
        // Loading and showing both need time to pass before they take effect. The notices heard on
        // the way are cleared, so the tests see only what follows.
        ads_.Load("u");
        ads_.Advance(1.0f);
        ads_.Show("u");
        ads_.Advance(1.0f);
        heard_.clear();
        engine::Input::Instance().BeginFrame();
    }
    void TearDown() override {
        engine::Input::Instance().BeginFrame();
        // The scene is a member and would outlive the platform, so it is emptied before the
        // platform stops.
        scene_.Clear();
        engine::StopPlatform();
    }
    // Runs the overlay for one frame with the input pushed so far, then ends the ad's frame.
    void Frame() {
        // The overlay has to read the input before BeginFrame drops it. Advancing by zero lets a
        // close be reported without running the countdown.
        overlay_.Update();
        engine::Renderer::Instance().Render();
        engine::Input::Instance().BeginFrame();
        ads_.Advance(0.0f);
    }
    engine::Image Shot() {
        const TempFolder folder("quvarde-ad");
        const std::string path = (folder / "shot.png").string();
        EXPECT_TRUE(engine::Renderer::Instance().SaveScreenshot(path));
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        return engine::DecodeImage(bytes, path).ValueOr(engine::Image{});
    }

    engine::Scene scene_;
    // Declared before the overlay, which holds on to it from construction; members are destroyed
    // in reverse order.
    engine::CountdownAdService ads_{{}};
    engine::AdOverlay overlay_{ads_};
    std::vector<AdNoticeKind> heard_;
};

TEST_F(AdOverlayTest, CoversTheWholeScreenWhileTheAdShows) {
    overlay_.Update();
    engine::Renderer::Instance().Render();
    EXPECT_GE(engine::Renderer::Instance().LastStats().quads, 4);
    engine::Image image = Shot();
    ASSERT_EQ(image.width, 200);
    // A corner away from every label shows the overlay's dark colour over the white.
    EXPECT_LT(image.At(2, 398)[0], 30);
    ads_.CloseEarly();
    ads_.Advance(0.0f);
    overlay_.Update();
    engine::Renderer::Instance().Render();
    // With no ad the overlay submits nothing, and the camera's white shows through.
    EXPECT_EQ(engine::Renderer::Instance().LastStats().quads, 0);
    EXPECT_EQ(Shot().At(2, 398)[0], 255);
}

TEST_F(AdOverlayTest, TheCloseButtonEndsTheAdWithoutReward) {
    glm::vec4 button = engine::AdOverlay::CloseButton();
    engine::Input::Instance().PushPointer(engine::PointerPhase::Down, 0, {10.0f, 10.0f});
    Frame();
    EXPECT_TRUE(ads_.Showing());
    engine::Input::Instance().PushPointer(engine::PointerPhase::Up, 0, {10.0f, 10.0f});
    // The button holds its corner in x and y and its size in z and w, so this is its centre. The
    // press alone closes the ad, without waiting for the release.
    engine::Input::Instance().PushPointer(engine::PointerPhase::Down, 0,
                                          {button.x + button.z * 0.5f, button.y + button.w * 0.5f});
    Frame();
    EXPECT_FALSE(ads_.Showing());
    // Hidden is the only notice, so no reward was reported.
    EXPECT_EQ(heard_, std::vector<AdNoticeKind>{AdNoticeKind::Hidden});
}

TEST_F(AdOverlayTest, TheAdCoversTheInterfaceUntilItEnds) {
    const engine::Input& input = engine::Input::Instance();
    Frame();
    EXPECT_TRUE(input.Covered());
    const glm::vec4 close = engine::AdOverlay::CloseButton();
    engine::Input::Instance().PushPointer(engine::PointerPhase::Down, 0, {close.x + 10.0f, close.y + 10.0f});
    Frame();
    EXPECT_FALSE(ads_.Showing());
    // The cover is lifted when the overlay next updates after the ad has ended, so one more frame
    // is run.
    Frame();
    EXPECT_FALSE(input.Covered());
}

TEST_F(AdOverlayTest, EscapeClosesTheAdToo) {
    engine::Input::Instance().PushKey(engine::Key::Escape, true);
    Frame();
    EXPECT_FALSE(ads_.Showing());
    EXPECT_EQ(heard_, std::vector<AdNoticeKind>{AdNoticeKind::Hidden});
}

} // namespace
