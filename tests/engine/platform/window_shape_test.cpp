#include "engine/platform/WindowShape.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowShape, FitsTheProportionsIntoTheRoom) {
    struct Case {
        glm::ivec2 aspect;
        glm::ivec2 room;
        glm::ivec2 fitted;
    };
    const Case cases[] = {
        {{540, 960}, {1200, 800}, {450, 800}}, // landscape: bars beside
        {{540, 960}, {540, 1200}, {540, 960}}, // taller: bars above and below
        {{540, 960}, {540, 960}, {540, 960}},     {{9, 16}, {0, 0}, {1, 1}},
        {{540, 960}, {8192, 8192}, {4608, 8192}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::FitAspect(c.aspect, c.room), c.fitted) << c.room.x << "x" << c.room.y;
}

TEST(WindowShape, TheFirstWindowFitsTheUsableHeightOfASmallScreen) {
    // A 768-pixel laptop screen less its panel leaves about 728 pixels.
    EXPECT_EQ(engine::FirstWindowSize({540, 960}, {1366, 728}), glm::ivec2(382, 680));
    EXPECT_EQ(engine::FirstWindowSize({540, 960}, {1920, 1040}), glm::ivec2(540, 960));
}

} // namespace
