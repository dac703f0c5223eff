#pragma once

#include <glm/vec2.hpp>

#include <cmath>

#include <string>

namespace BroadPhasePhysic2D {

struct AABB;

// A plain box: world bounds, camera view, map bounds.
struct AABBStruct {
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};
    // Half extents the box was built from, before turning.
    glm::vec2 Size{0.0f};

    AABBStruct() = default;
    // The box of half extents `size` turned by `rotation` around `position`.
    AABBStruct(glm::vec2 size, glm::vec2 position, float rotation);

    bool Overlap(const AABB& other) const;
    bool Overlap(const AABBStruct& other) const;
    std::string ToString() const;
};

// Touching boxes overlap.
inline bool BoxesOverlap(glm::vec2 minA, glm::vec2 maxA, glm::vec2 minB, glm::vec2 maxB) {
    return !(maxA.x < minB.x || minA.x > maxB.x || maxA.y < minB.y || minA.y > maxB.y);
}

// The box of one body; the grid keeps these in one store and cells refer to them by index, so an
// update is seen by every cell holding the body.
struct AABB {
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};

    // Inline: placing makes every body's box every frame.
    void Update(glm::vec2 size, glm::vec2 position, glm::vec2 offset, float rotation, bool flipX);
    bool Overlap(const AABB& other) const { return BoxesOverlap(Min, Max, other.Min, other.Max); }
    bool Overlap(const AABBStruct& other) const { return BoxesOverlap(Min, Max, other.Min, other.Max); }
    std::string ToString() const;
};

inline bool AABBStruct::Overlap(const AABB& other) const {
    return BoxesOverlap(Min, Max, other.Min, other.Max);
}
inline bool AABBStruct::Overlap(const AABBStruct& other) const {
    return BoxesOverlap(Min, Max, other.Min, other.Max);
}

// Half extents of a box of half size `size` turned by `theta`.
glm::vec2 TurnedExtents(glm::vec2 size, float theta);

// (x, y) turned clockwise by theta.
glm::vec2 TurnClockwise(glm::vec2 v, float theta);

inline void AABB::Update(glm::vec2 size, glm::vec2 position, glm::vec2 offset, float rotation, bool flipX) {
    const float theta = flipX ? -rotation : rotation;
    glm::vec2 e{std::fabs(size.x), std::fabs(size.y)};
    if (theta != 0.0f) {
        offset = TurnClockwise(offset, theta);
        e = TurnedExtents(size, theta);
    }
    Min = position + offset - e;
    Max = position + offset + e;
}

} // namespace BroadPhasePhysic2D
