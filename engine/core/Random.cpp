/*
 * Produces pseudo-random floats and points from one shared four-word state that each draw
 * advances; InitState restarts the sequence from a seed.
 */
#include "engine/core/Random.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

std::array<std::uint32_t, 4>& State() {
    static std::array<std::uint32_t, 4> state{123456789u, 362436069u, 521288629u, 88675123u};
    return state;
}

std::uint32_t Next() {
    auto& s = State();
    std::uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
}

} // namespace

void Random::InitState(std::uint32_t seed) {
    auto& s = State();
    // The later words follow the seed so that no seed leaves the whole state at 0.
    s[0] = seed;
    for (std::size_t i = 1; i < s.size(); ++i)
        s[i] = 1812433253u * s[i - 1] + 1u;
}

float Random::Value() {
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and never
    // rounds up to 1.
    return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f);
}

glm::vec2 Random::InsideUnitCircle() {
    const float angle = Value() * 2.0f * std::numbers::pi_v<float>;
    // The root evens out the area: a quarter of the draws fall below 0.25 and land within radius
    // 0.5, a quarter of the disc.
    const float radius = std::sqrt(Value());
    return {radius * std::sin(angle), radius * std::cos(angle)};
}

} // namespace engine
