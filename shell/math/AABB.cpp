/*
 * Works out axis-aligned boxes around turned rectangles and prints them. TurnedExtents gives the
 * same result for theta and -theta, but TurnClockwise does not, so AABB::Update has to settle the
 * sign of the angle before it turns the offset.
 */
#include "shell/math/AABB.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace BroadPhasePhysic2D {

namespace {
std::string BoxText(glm::vec2 min, glm::vec2 max) {
    return fmt::format("(({:.2f}, {:.2f}), ({:.2f}, {:.2f}))", min.x, min.y, max.x, max.y);
}
} // namespace

glm::vec2 TurnedExtents(glm::vec2 size, float theta) {
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    // Opposite corners mirror each other, so two of the four give the farthest reach: half size
    // (2, 1) turned a quarter gives about (1, 2).
    const float ex = std::max(std::fabs(size.x * c + size.y * s), std::fabs(size.x * c - size.y * s));
    const float ey = std::max(std::fabs(size.x * s - size.y * c), std::fabs(size.x * s + size.y * c));
    return {ex, ey};
}

glm::vec2 TurnClockwise(glm::vec2 v, float theta) {
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    return {v.x * c + v.y * s, v.y * c - v.x * s};
}

AABBStruct::AABBStruct(glm::vec2 size, glm::vec2 position, float rotation) : Size(size) {
    const glm::vec2 e =
        rotation != 0.0f ? TurnedExtents(size, rotation) : glm::vec2{std::fabs(size.x), std::fabs(size.y)};
    Min = position - e;
    Max = position + e;
}

std::string AABBStruct::ToString() const {
    return BoxText(Min, Max);
}

std::string AABB::ToString() const {
    return BoxText(Min, Max);
}

} // namespace BroadPhasePhysic2D
