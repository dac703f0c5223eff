/*
 * Checks PlaceItemTips, which sets arrows for item spots on the outline of a box centred on the
 * origin. The first test runs a table of layouts through general rules: shown arrows lie on the
 * outline, keep the spacing and give way by distance when room runs out. The second pins positions
 * for spots that need no move and for a crowded row. Both rely on results coming back in input
 * order.
 */
#include "ui/battle/ItemTipLayout.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using GameUI::ItemTipSpot;
using GameUI::PlacedItemTip;

constexpr glm::vec2 kBox{560.0f, 760.0f};
constexpr float kSpacing = 72.0f;
constexpr float kTop = kBox.y * 0.5f;
constexpr float kRight = kBox.x * 0.5f;

// On the box's outline, its corners rounded by the spacing.
bool OnEdge(glm::vec2 p) {
    // The spacing is also the corner radius, so q is measured from an inner box of half size 208
    // by 308. The point (-200, 380) gives q = (-8, 72) and 72 + 0 - 72 = 0, a pass; the square
    // corner (280, 380) gives about 29.8 and fails.
    const glm::vec2 q = glm::abs(p) - (kBox * 0.5f - kSpacing);
    const float outside = glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - kSpacing;
    return std::abs(outside) < 0.01f;
}

TEST(ItemTipLayout, CrowdedArrowsSpreadAlongTheEdgeAndOnlyTheFarthestGoWhenItIsFull) {
    struct Case {
        std::string name;
        std::vector<ItemTipSpot> spots;
        std::size_t shownAtLeast;
    };
    std::vector<ItemTipSpot> many;
    // Distances fall from 60 to 1, so dropped arrows stand before kept ones, as the look back over
    // k needs. The outline is about 2516 long, while 60 arrows 72 apart would need 4320.
    for (int i = 0; i < 60; ++i)
        many.push_back({{0.0f, kTop}, static_cast<float>(60 - i)});
    const std::vector<Case> cases{
        {"apart", {{{-200, kTop}, 1}, {{100, kTop}, 2}, {{kRight, 0}, 3}}, 3},
        {"one spot", {{{0, kTop}, 5}, {{0, kTop}, 3}}, 2},
        {"three in a row", {{{10, kTop}, 1}, {{0, kTop}, 2}, {{20, kTop}, 3}}, 3},
        {"round a corner", {{{kRight, kTop}, 4}, {{kRight - 10, kTop}, 2}, {{kRight, kTop - 10}, 3}}, 3},
        {"across the cut", {{{-kRight + 1, kTop}, 1}, {{-kRight, kTop - 1}, 2}}, 2},
        {"more than the edge holds", many, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PlacedItemTip> placed = GameUI::PlaceItemTips(c.spots, kBox, kSpacing);
        // Fatal, because the loop indexes both lists with the same i.
        ASSERT_EQ(placed.size(), c.spots.size());
        std::size_t shown = 0;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            if (!placed[i].shown) {
                continue;
            }
            ++shown;
            EXPECT_TRUE(OnEdge(placed[i].position)) << i;
            for (std::size_t k = 0; k < i; ++k) {
                if (placed[k].shown) {
                    EXPECT_GE(glm::distance(placed[i].position, placed[k].position), kSpacing - 0.01f)
                        << i << " and " << k;
                }
                if (!placed[k].shown) {
                    EXPECT_LE(c.spots[i].distance, c.spots[k].distance) << "a farther item kept " << i;
                }
            }
        }
        EXPECT_GE(shown, c.shownAtLeast);
    }
}

TEST(ItemTipLayout, ArrowsStayAtTheirSpotsOrSpreadEvenlyAroundTheirMean) {
    const std::vector<ItemTipSpot> apart{{{-200, kTop}, 1}, {{100, kTop}, 2}};
    const std::vector<PlacedItemTip> kept = GameUI::PlaceItemTips(apart, kBox, kSpacing);
    EXPECT_EQ(kept[0].position, glm::vec2(-200, kTop));
    EXPECT_EQ(kept[1].position, glm::vec2(100, kTop));

    // Listed out of order: each keeps its side of the others.
    const std::vector<ItemTipSpot> crowd{{{10, kTop}, 1}, {{0, kTop}, 2}, {{20, kTop}, 3}};
    const std::vector<PlacedItemTip> spread = GameUI::PlaceItemTips(crowd, kBox, kSpacing);
    // The mean of 0, 10 and 20 is 10, so the row becomes -62, 10, 82.
    EXPECT_NEAR(spread[0].position.x, 10.0f, 0.01f);
    EXPECT_GE(spread[0].position.x - spread[1].position.x, kSpacing);
    EXPECT_NEAR(spread[2].position.x - spread[0].position.x, spread[0].position.x - spread[1].position.x,
                0.01f);
    EXPECT_TRUE(GameUI::PlaceItemTips({}, kBox, kSpacing).empty());
}

} // namespace
