/*
 * Checks the geometry UiImage builds for its sliced, tiled, filled and aspect-keeping modes. No
 * platform is started: the tests read the quads or triangles directly, and the sprite's pixels
 * don't matter, just its 30 x 30 size and its borders of 10.
 */
#include "UiScene.h"

namespace {

class ImageModes : public UiScene {
protected:
    // A 30 x 30 sprite with borders of 10 on every side, drawn in a 100 x 50 rect.
    engine::UiImage* Image(engine::UiImage::Type type, glm::vec2 size = {100, 50}) {
        engine::Image pixels(30, 30);
        auto texture = std::make_shared<const engine::Texture>(std::move(pixels), "panel");
        auto sprite = std::make_shared<engine::Sprite>(
            engine::Sprite{"panel", texture, 0, 0, 30, 30, glm::vec4(10.0f)});
        auto* image = Box("Image", canvasObject, size)->GetComponent<engine::UiImage>();
        image->SetSprite(sprite);
        image->SetType(type);
        return image;
    }
    static std::vector<glm::vec2> Sizes(const std::vector<engine::UiQuad>& quads) {
        std::vector<glm::vec2> sizes;
        for (const auto& quad : quads) {
            sizes.push_back(quad.rect.Size());
        }
        return sizes;
    }
};

TEST_F(ImageModes, SlicedImagesKeepTheirBorders) {
    const auto quads = Image(engine::UiImage::Type::Sliced)->BuildQuads();
    // Quads run from the bottom row up, left to right. The borders stay 10 and the middle takes
    // the rest: 100 - 20 = 80 wide and 50 - 20 = 30 high.
    EXPECT_EQ(Sizes(quads),
              (std::vector<glm::vec2>{
                  {10, 10}, {80, 10}, {10, 10}, {10, 30}, {80, 30}, {10, 30}, {10, 10}, {80, 10}, {10, 10}}));
    // The bottom-left corner shows the sprite's bottom-left third.
    EXPECT_FLOAT_EQ(quads[0].uv.x, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(quads[0].uv.w, 2.0f / 3.0f);
    // Narrower than its borders, the borders share the width and the middle column goes.
    const auto narrow = Image(engine::UiImage::Type::Sliced, {15, 50})->BuildQuads();
    // Two borders of 10 don't fit into 15, so each gets 7.5. Two columns by three rows leave 6
    // quads.
    EXPECT_EQ(narrow.size(), 6u);
    EXPECT_FLOAT_EQ(narrow[0].rect.width, 7.5f);
}

TEST_F(ImageModes, TiledImagesRepeatTheSpriteAndCutTheLastTiles) {
    const auto quads = Image(engine::UiImage::Type::Tiled, {70, 40})->BuildQuads();
    // 70 is two tiles of 30 and a cut one of 10; 40 is one tile and a cut one of 10. A cut tile
    // shows 10 of the sprite's 30 pixels and is not squeezed, hence the 1/3 below.
    EXPECT_EQ(Sizes(quads),
              (std::vector<glm::vec2>{{30, 30}, {30, 30}, {10, 30}, {30, 10}, {30, 10}, {10, 10}}));
    EXPECT_FLOAT_EQ(quads[2].uv.x, 1.0f / 3.0f);
}

TEST_F(ImageModes, RadialFillsSweepFromTheTopAndAspectCanBeKept) {
    engine::UiImage* image = Image(engine::UiImage::Type::Filled, {100, 100});
    image->SetFillMethod(engine::UiImage::FillMethod::Radial360);
    struct Case {
        float amount;
        bool clockwise;
        size_t triangles;
        glm::vec2 lastCorner;
    };
    // A full turn takes 8 triangles, one per 45 degrees, so a quarter takes 2 and an eighth 1.
    // Clockwise from the top, a quarter ends at the middle of the right edge, and the other way at
    // the left. Nothing is built for 0, so its corner is not read.
    const std::vector<Case> cases{
        {1.0f, true, 8, {0, 50}},    {0.25f, true, 2, {50, 0}}, {0.25f, false, 2, {-50, 0}},
        {0.125f, true, 1, {50, 50}}, {0.0f, true, 0, {}},
    };
    for (const Case& c : cases) {
        image->SetFillAmount(c.amount);
        image->SetFillClockwise(c.clockwise);
        const auto mesh = image->BuildMesh();
        ASSERT_EQ(mesh.size(), c.triangles) << c.amount;
        if (!mesh.empty()) {
            EXPECT_NEAR(mesh.back().position[2].x, c.lastCorner.x, 1e-3f) << c.amount;
            EXPECT_NEAR(mesh.back().position[2].y, c.lastCorner.y, 1e-3f) << c.amount;
            EXPECT_EQ(mesh.front().position[0], glm::vec2(0.0f)) << "every triangle starts at the centre";
        }
    }

    engine::UiImage* kept = Image(engine::UiImage::Type::Simple);
    kept->SetPreserveAspect(true);
    const auto quads = kept->BuildQuads();
    ASSERT_EQ(quads.size(), 1u);
    // A square sprite in 100 x 50 is limited by the height: 50 x 50, centred, so it begins at -25.
    EXPECT_FLOAT_EQ(quads[0].rect.x, -25.0f);
    EXPECT_FLOAT_EQ(quads[0].rect.width, 50.0f);
    EXPECT_FLOAT_EQ(quads[0].rect.height, 50.0f);
}

} // namespace
