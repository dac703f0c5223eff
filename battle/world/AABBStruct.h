#pragma once

#include <glm/vec2.hpp>

namespace BroadPhasePhysic2D {

// Axis-aligned box; Size holds the half extents.
struct AABBStruct {
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};
    glm::vec2 Size{0.0f};
};

} // namespace BroadPhasePhysic2D
