#include "UiFixture.h"

#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/view/Camera.h"
#include "support/Screenshot.h"

namespace {

class Backdrop : public UIWindow {
public:
    std::string UIPath() const override { return "Test/"; }
};

class Dialog : public UIWindow {
public:
    std::string UIPath() const override { return "Test/"; }
    bool IsFullScreen() const override { return false; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
};

class ScreenshotTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(engine::StartPlatform({engine::Backend::Offscreen, 360, 640, "test"}));
        WriteLayout("Prefab/UI/Test/Backdrop", WindowLayout("Backdrop", "#3a8a50", 600, 900));
        WriteLayout("Prefab/UI/Test/Dialog", WindowLayout("Dialog", "#c08030", 400, 300));
    }
    void TearDown() override {
        UiTest::TearDown();
        engine::StopPlatform();
    }
};

const std::uint8_t* Pixel(const engine::Image& image, float x, float y) {
    // Canvas units (origin at the centre, 720 x 1280) to pixels of the 360 x 640 picture, rows from the top.
    return image.At(static_cast<int>((360.0f + x) / 2.0f), static_cast<int>((640.0f - y) / 2.0f));
}

TEST_F(ScreenshotTest, TwoStackedWindowsWithAModalMask) {
    UIMgr& mgr = UIMgr::Instance();
    mgr.Camera()->SetClears(true);
    mgr.Camera()->SetClearColor({0.8f, 0.8f, 0.85f, 1.0f});
    ASSERT_NE(mgr.ShowWindow<Backdrop>(), nullptr);
    ASSERT_NE(mgr.ShowWindow<Dialog>(), nullptr);
    Frames(1);

    const engine::Image shot =
        testsupport::RenderAndCapture(std::string(QUVARDE_BINARY_DIR) + "/ui_stacked_windows.png");
    ASSERT_EQ(shot.width, 360);
    ASSERT_EQ(shot.height, 640);

    // The dialog's panel sits on top, unmasked.
    const std::uint8_t* dialog = Pixel(shot, 0, 100);
    EXPECT_NEAR(dialog[0], 0xc0, 3);
    EXPECT_NEAR(dialog[1], 0x80, 3);
    // The backdrop's panel shows through the dialog's mask at a fifth of its brightness.
    const std::uint8_t* backdrop = Pixel(shot, 0, 350);
    EXPECT_NEAR(backdrop[1], 0x8a * 0.2, 4);
    // The screen beyond both panels is the clear colour under the mask.
    const std::uint8_t* outside = Pixel(shot, 0, 600);
    EXPECT_NEAR(outside[0], 0.8 * 255 * 0.2, 4);
}

} // namespace
