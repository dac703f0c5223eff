/*
 * Draws masked UI offscreen and compares single pixels, hit results and quad counts with the
 * expected cut. Panel adds a coloured box, Shot lays out, draws and captures the scene, and At
 * reads a pixel in canvas units from the centre. The platform has to run before the scene is built
 * and until it is cleared, which fixes the order in SetUp and TearDown.
 */
#include "UiScene.h"
#include "support/Screenshot.h"

#include "engine/platform/Platform.h"
#include "engine/ui/Mask.h"

namespace {

// Canvas units are pixels of a 720 x 1280 picture here.
class ClipTest : public UiScene {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::StartPlatform({engine::Backend::Offscreen, 720, 1280, "test"}));
        UiScene::SetUp();
        // Black stands for "nothing drawn" in the checks below, so the panels use other colours.
        root->GetComponentInChildren<engine::Camera>()->SetClearColor(engine::Color::Black());
    }
    void TearDown() override {
        UiScene::TearDown();
        engine::StopPlatform();
    }
    engine::SceneObject* Panel(const std::string& name, engine::SceneObject* parent, glm::vec2 size,
                               glm::vec2 at, engine::Color color) {
        engine::SceneObject* object = Box(name, parent, size, at);
        object->GetComponent<engine::UiImage>()->SetColor(color);
        return object;
    }
    engine::Image Shot() {
        Layout();
        engine::UiSystem::Instance().Draw();
        return testsupport::RenderAndCapture();
    }
    // The colour at canvas units from the centre, y up.
    static glm::ivec3 At(const engine::Image& image, int x, int y) {
        // Image rows run downwards, so y is flipped; the extra 1 makes y = 0 the row just above
        // the centre line. For example, (0, 50) reads column 360, row 589.
        const std::uint8_t* p = image.At(360 + x, 640 - y - 1);
        return {p[0], p[1], p[2]};
    }
};

const glm::ivec3 kBlack{0, 0, 0};
// A panel colour of 0.25 gives 0.25 * 255 = 63.75, stored as 64.
const glm::ivec3 kGrey{64, 64, 64};
const glm::ivec3 kGreen{0, 255, 0};
const glm::ivec3 kBlue{0, 0, 255};

TEST_F(ClipTest, AMaskCutsItsContentToThePixel) {
    engine::SceneObject* mask = Panel("Mask", canvasObject, {200, 200}, {0, 0}, {0.25f, 0.25f, 0.25f, 1});
    mask->AddComponent<engine::Mask>();
    // A row wider than its mask, as a list row half scrolled out.
    Panel("Row", mask, {400, 50}, {0, 0}, {0, 1, 0, 1});
    const engine::Image shot = Shot();
    ASSERT_EQ(shot.width, 720);
    EXPECT_EQ(At(shot, 0, 0), kGreen);
    // The mask is 200 wide and centred, so it covers columns -100 to 99. The row would reach 199
    // without it, which makes 100 and 150 real tests of the cut.
    EXPECT_EQ(At(shot, 99, 0), kGreen) << "last pixel column inside the mask";
    EXPECT_EQ(At(shot, 100, 0), kBlack) << "first column outside";
    EXPECT_EQ(At(shot, -101, 0), kBlack);
    EXPECT_EQ(At(shot, 0, 50), kGrey) << "the mask's own panel";
    EXPECT_EQ(At(shot, 150, 0), kBlack);
}

TEST_F(ClipTest, NestedMasksCutToTheirOverlap) {
    engine::SceneObject* outer = Panel("Outer", canvasObject, {200, 200}, {0, 0}, {0.25f, 0.25f, 0.25f, 1});
    outer->AddComponent<engine::Mask>();
    // Shifted by 100 both ways, the inner mask spans 0 to 200 and the outer one -100 to 100, so
    // they share 0 to 100. It has no image, so it clips without drawing anything of its own.
    engine::SceneObject* inner = Box("Inner", outer, {200, 200}, {100, 100}, false);
    inner->AddComponent<engine::Mask>();
    Panel("Content", inner, {600, 600}, {0, 0}, {0, 0, 1, 1});
    // A sibling after the inner mask is cut by the outer one only.
    Panel("After", outer, {400, 20}, {0, -80}, {0, 1, 0, 1});
    const engine::Image shot = Shot();
    ASSERT_EQ(shot.width, 720);
    EXPECT_EQ(At(shot, 50, 50), kBlue);
    EXPECT_EQ(At(shot, 0, 0), kBlue) << "the overlap's bottom-left pixel";
    EXPECT_EQ(At(shot, -1, 50), kGrey) << "inside the outer mask, outside the inner";
    EXPECT_EQ(At(shot, 50, 100), kBlack) << "inside the inner mask, outside the outer";
    EXPECT_EQ(At(shot, 150, 150), kBlack);
    EXPECT_EQ(At(shot, -99, -80), kGreen);
    EXPECT_EQ(At(shot, -101, -80), kBlack);

    // Touches follow the same cut.
    EXPECT_EQ(HitNames(50, 50).front(), "Content");
    EXPECT_EQ(HitNames(-50, 50).front(), "Outer");
    EXPECT_TRUE(HitNames(150, 150).empty());
}

TEST_F(ClipTest, GraphicsOutsideTheViewOrTheirMaskAreNotSubmitted) {
    engine::SceneObject* mask = Panel("Mask", canvasObject, {200, 200}, {0, 0}, {0.25f, 0.25f, 0.25f, 1});
    mask->AddComponent<engine::Mask>();
    for (int i = 0; i < 10; ++i) {
        Panel("Row" + std::to_string(i), mask, {200, 40}, {0, 120.0f - 40.0f * static_cast<float>(i)},
              {0, 1, 0, 1});
    }
    Panel("Offscreen", canvasObject, {100, 100}, {1000, 0}, {0, 1, 0, 1});
    Shot();
    // The mask's panel and the rows at 80, 40, 0, -40 and -80; the rows at 120 and below -80 lie outside.
    EXPECT_EQ(engine::Renderer::Instance().LastStats().quads, 6);
}

TEST_F(ClipTest, ATextMeasuredAfterAChangeDrawsItsNewWords) {
    engine::SceneObject* label = Box("Label", canvasObject, {300, 80}, {0, 0}, false);
    auto* text = label->AddComponent<engine::Text>();
    text->SetAlignment(engine::Text::Align::Left);
    text->SetFontSize(48);
    text->SetText("WWWWWW");
    auto lit = [](const engine::Image& shot) {
        int count = 0;
        // The label's left edge is at -150. Six letters at size 48 reach into columns 40 to 149,
        // while a single one ends well before them.
        for (int x = 40; x < 150; ++x) {
            count += At(shot, x, 0).x > 128 ? 1 : 0;
        }
        return count;
    };
    EXPECT_GT(lit(Shot()), 0) << "the long word reaches the right half";
    // A list row refilled and measured for its size before it is drawn again.
    text->SetText("W");
    // Measures the new text before the draw. Without this call the test would not cover a change
    // that has already been laid out once when Shot comes.
    text->Layout();
    EXPECT_EQ(lit(Shot()), 0);
}

} // namespace
