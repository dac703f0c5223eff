#pragma once

#include <glm/vec2.hpp>

#include <span>
#include <vector>

namespace GameUI {

// An off-screen item's arrow as first placed: a point on the edge of a box centred on the origin,
// and how far away its item lies.
struct ItemTipSpot {
    glm::vec2 wanted{0.0f};
    float distance = 0.0f;
};

struct PlacedItemTip {
    glm::vec2 position{0.0f};
    bool shown = true;
};

// Spreads arrows that crowd one stretch of the edge along it, keeping their order around the box and
// each as near its own spot as the crowd allows, so no two lie closer than `spacing`. The corners are
// rounded off by `spacing`; when the edge has no room for them all, the arrows of the farthest items
// are hidden. One result per spot, in the same order.
std::vector<PlacedItemTip> PlaceItemTips(std::span<const ItemTipSpot> spots, glm::vec2 box, float spacing);

} // namespace GameUI
