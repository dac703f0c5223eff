#pragma once

#include <glm/vec2.hpp>

namespace BroadPhasePhysic2D {

// What a contact test found; every test clears it first.
struct ContactInfo {
    float Penetration = 0.0f;
    // From the first shape of the test toward the second.
    glm::vec2 Normal{0.0f};
    glm::vec2 HitPoint{0.0f};
    bool Hit = false;
};

} // namespace BroadPhasePhysic2D
