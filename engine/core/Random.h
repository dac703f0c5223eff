#pragma once

#include <glm/vec2.hpp>

#include <cstdint>

namespace engine {

// The engine's own random generator (xorshift128), apart from whatever generators the game keeps.
// Main thread only.
class Random {
public:
    static void InitState(std::uint32_t seed);
    // [0, 1).
    static float Value();
    // A uniform point inside the unit circle.
    static glm::vec2 InsideUnitCircle();
};

} // namespace engine
