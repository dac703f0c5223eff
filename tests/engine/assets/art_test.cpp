/*
 * Draws small pictures from JSON layers and samples single pixels to check shapes, blending, error
 * handling and edge padding. The layer tests go through Draw, which always asks for a 40 x 40
 * picture, so a layer coordinate plus 20 gives the pixel to look at. Malformed input has two
 * outcomes: a bad layer is dropped and the rest is drawn, while a bad layer list yields no picture
 * at all.
 */
#include "engine/assets/Art.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// A 40 x 40 sprite drawn from layers; the centre pixel is (20, 20).
engine::Image Draw(const json& layers) {
    // nlohmann reads a brace list of pairs that start with a string as an object. If drawing
    // fails, the test is marked as failed and a 40 x 40 stand-by image lets the callers go on
    // reading pixels.
    auto image = engine::DrawArt(json{{"size", {40, 40}}, {"layers", layers}}, "test");
    EXPECT_TRUE(image.has_value());
    return image.value_or(engine::Image(40, 40));
}

int Alpha(const engine::Image& image, int x, int y) {
    return image.At(x, y)[3];
}

TEST(Art, EachShapeCoversWhereItShould) {
    // Sample points stay off the shape's edge, where partial cover would give in-between alpha.
    // For example, the half ring has an outer radius of 18: (20, 4) is 16 above the centre and
    // covered, (20, 35) lies in the missing lower half, and (20, 20) is the hole. The line of
    // width 4 starts at x = 5 and its round cap reaches x = 3, so (3, 20) is covered and (1, 20)
    // is clear.
    struct Case {
        const char* name;
        json layer;
        std::vector<std::pair<int, int>> inside;
        std::vector<std::pair<int, int>> outside;
    } cases[] = {
        {"polygon points are y down",
         {{"shape", "polygon"}, {"points", {{-15, -15}, {15, -15}, {0, 15}}}},
         {{20, 7}, {20, 32}},
         {{6, 30}, {34, 30}}},
        {"star",
         {{"shape", "star"}, {"size", {36, 36}}, {"corners", 4}, {"inner", 0.3}},
         {{20, 20}, {20, 6}, {34, 20}},
         {{8, 8}, {32, 32}}},
        {"arc runs counter-clockwise from the right",
         {{"shape", "ring"}, {"size", {36, 36}}, {"thickness", 6}, {"arc", {0, 180}}},
         {{20, 4}, {6, 18}},
         {{20, 35}, {20, 20}}},
        {"full ring",
         {{"shape", "ring"}, {"size", {36, 36}}, {"thickness", 6}},
         {{20, 4}, {20, 35}},
         {{20, 20}}},
        {"line with round caps",
         {{"shape", "line"}, {"points", {{-15, 0}, {15, 0}}}, {"width", 4}},
         {{20, 20}, {3, 20}},
         {{20, 24}, {1, 20}}},
        {"bent line",
         {{"shape", "line"}, {"points", {{-15, -15}, {0, 0}, {15, -15}}}, {"width", 4}},
         {{20, 19}, {6, 6}, {33, 6}},
         {{20, 10}, {20, 30}}},
        {"capsule", {{"shape", "capsule"}, {"size", {30, 10}}}, {{20, 20}, {7, 20}}, {{5, 15}, {20, 27}}},
        {"offset moves the centre",
         {{"shape", "circle"}, {"size", {10, 10}}, {"offset", {10, -10}}},
         {{30, 10}},
         {{20, 20}}},
        {"rotation turns the shape",
         {{"shape", "rect"}, {"size", {30, 4}}, {"rotation", 90}},
         {{20, 6}},
         {{6, 20}}},
    };
    for (const Case& c : cases) {
        // The explicit array matters: plain braces around a single json value may be taken as a
        // copy of it, which would pass an object where a list is wanted.
        const engine::Image image = Draw(json::array({c.layer}));
        for (auto [x, y] : c.inside) {
            EXPECT_GT(Alpha(image, x, y), 200) << c.name << " at " << x << "," << y;
        }
        for (auto [x, y] : c.outside) {
            EXPECT_EQ(Alpha(image, x, y), 0) << c.name << " at " << x << "," << y;
        }
    }
}

TEST(Art, LayersCompositeInOrder) {
    const json square = {{"shape", "rect"}, {"fill", "#ff0000"}};
    // Alpha 0x80 is 128 of 255, about 0.502, so red drops to 255 * 0.498 = 127 and blue rises to
    // 128. Over a solid layer the result stays solid.
    const engine::Image over =
        Draw({square, {{"shape", "circle"}, {"size", {10, 10}}, {"fill", "#0000ff80"}}});
    EXPECT_EQ(over.At(2, 2)[0], 255);
    EXPECT_NEAR(over.At(20, 20)[0], 127, 2) << "half-clear blue mixes with the red under it";
    EXPECT_NEAR(over.At(20, 20)[2], 128, 2);
    EXPECT_EQ(Alpha(over, 20, 20), 255);

    const engine::Image erased = Draw({square, {{"shape", "circle"}, {"size", {10, 10}}, {"mode", "erase"}}});
    EXPECT_EQ(Alpha(erased, 20, 20), 0);
    EXPECT_EQ(Alpha(erased, 2, 2), 255);

    const engine::Image inside = Draw({{{"shape", "circle"}, {"size", {20, 20}}, {"fill", "#ff0000"}},
                                       {{"shape", "rect"}, {"fill", "#00ff00"}, {"mode", "inside"}}});
    EXPECT_EQ(inside.At(20, 20)[1], 255) << "drawn over the circle";
    EXPECT_EQ(Alpha(inside, 2, 2), 0) << "nothing drawn outside it";

    const engine::Image radial =
        Draw({{{"shape", "circle"}, {"fill", "#ffffff"}, {"fill2", "#000000"}, {"gradient", "radial"}}});
    EXPECT_GT(radial.At(20, 20)[0], 240);
    // This pixel is about 19 of the 20 pixels out to the rim, so roughly a twentieth of the white
    // is left, near 13.
    EXPECT_LT(radial.At(20, 1)[0], 30);
    const engine::Image across =
        Draw({{{"shape", "rect"}, {"fill", "#ffffff"}, {"fill2", "#000000"}, {"gradient", "horizontal"}}});
    // The exact 255 and 0 require the gradient to run from the first column to the last. Sampling
    // at pixel centres over the full width would give about 252 here.
    EXPECT_EQ(across.At(0, 20)[0], 255);
    EXPECT_EQ(across.At(39, 20)[0], 0);
}

TEST(Art, MalformedLayersAreLoggedAndLeftOut) {
    // Its centre lands on 20 - 17 = 3, so its 4 pixels cover 1 to 4 on both axes. It marks (1, 1)
    // and stays clear of (20, 20), which must remain empty when the bad layer is dropped.
    const json good = {{"shape", "rect"}, {"size", {4, 4}}, {"offset", {-17, -17}}};
    struct Case {
        json layer;
        const char* logged;
    } cases[] = {
        {5, "must be an object"},
        {{{"shape", "blob"}}, "unknown shape blob"},
        {{{"shape", 7}}, "must be words"},
        {{{"shape", "polygon"}, {"points", {{0, 0}, {5, 5}}}}, "needs 3..64 points"},
        {{{"shape", "polygon"}, {"points", json::array({1, 2, 3})}}, "needs 3..64 points"},
        {{{"shape", "polygon"}, {"points", json(std::vector<std::vector<int>>(65, {1, 2}))}}, "needs 3..64"},
        {{{"shape", "line"}, {"points", {{0, 0}, {5, 5}}}, {"width", -1}}, "needs a width"},
        {{{"shape", "star"}, {"corners", 2}}, "3..32 corners"},
        {{{"shape", "ring"}, {"arc", {90, 10}}}, "arc must be"},
        {{{"size", {0, 5}}}, "size must be"},
        {{{"size", {5000, 5}}}, "size must be"},
        {{{"offset", {"a", 1}}}, "offset must be"},
        {{{"rotation", "x"}}, "must be numbers"},
        {{{"mode", "multiply"}}, "mode must be"},
        {{{"gradient", "conic"}}, "gradient must be"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so a message from an earlier one can't satisfy the check.
        engine::log::Capture capture;
        const engine::Image image = Draw({c.layer, good});
        EXPECT_TRUE(capture.Contains(c.logged)) << c.layer.dump();
        EXPECT_TRUE(capture.Contains("layer 0 left out")) << c.layer.dump();
        EXPECT_EQ(Alpha(image, 1, 1), 255) << "the good layer is still drawn: " << c.layer.dump();
        EXPECT_EQ(Alpha(image, 20, 20), 0) << c.layer.dump();
    }
    // Here the list itself is wrong: not a list, empty, or one layer over the limit of 64.
    for (const json& layers : {json("square"), json::array(), json(std::vector<json>(65, good))}) {
        engine::log::Capture capture;
        EXPECT_FALSE(engine::DrawArt(json{{"size", {8, 8}}, {"layers", layers}}, "test")) << layers.dump();
        EXPECT_TRUE(capture.Contains("layers must be a list of 1..64")) << layers.dump();
    }
}

TEST(Art, ExtrudedEdgesRepeatThePictureIntoItsPaddingOnly) {
    // A 3 x 2 picture whose every pixel is its own colour, placed at (2, 2) and at the sheet's corner.
    engine::Image picture(3, 2);
    // Red becomes 10, 20, 30 in the upper row and 110, 120, 130 in the lower, so a copied pixel
    // shows which one it came from.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.At(x, y)[0] = static_cast<std::uint8_t>(10 + 10 * x + 100 * y);
    engine::Image sheet(8, 8);
    sheet.Blit(picture, 2, 2);
    engine::ExtrudeEdges(sheet, 2, 2, 3, 2, 1);
    engine::Image corner(8, 8);
    corner.Blit(picture, 0, 0);
    engine::ExtrudeEdges(corner, 0, 0, 3, 2, 2);
    struct Case {
        const engine::Image& sheet;
        int x, y;
        int red;
    } cases[] = {
        {sheet, 1, 2, 10}, {sheet, 5, 2, 30},   {sheet, 3, 1, 20},   {sheet, 3, 4, 120},
        {sheet, 1, 1, 10}, {sheet, 5, 4, 130},  {sheet, 0, 2, 0},    {sheet, 6, 2, 0},
        {sheet, 3, 5, 0},  {corner, 4, 1, 130}, {corner, 2, 3, 130}, {corner, 5, 0, 0},
    };
    // With a padding of 1 around (2, 2), x = 1 repeats the left edge, (5, 4) repeats the corner
    // 130, and x = 0 and 6 stay 0. At the sheet's corner only the right and lower sides have room:
    // a padding of 2 reaches x = 4 and y = 3, and x = 5 stays 0.
    for (const Case& c : cases)
        EXPECT_EQ(c.sheet.At(c.x, c.y)[0], c.red) << c.x << ", " << c.y;
}

} // namespace
