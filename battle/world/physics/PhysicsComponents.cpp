/*
 * Keeps derived values in step with their source: a body's inverse mass with its mass, and a
 * rectangle's corners and normals with its size.
 */
#include "battle/world/physics/PhysicsComponents.h"

#include "shell/math/MathHelper.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace GameComponents::Physic2D {

void RigBodyComponent::SetMass(float value) {
    _mass = value;
    invMass_ = std::fabs(value) <= MathHelper::EPSILON ? 0.0f : 1.0f / value;
}

void RigBodyComponent::TryMove(glm::vec2 direction, float speed) {
    // The length multiplies in once more, so direction (0.5, 0) at speed 4 gives 4 * 0.5 * 0.5 =
    // 1.
    Velocity = direction * speed * glm::length(direction);
    Direction = direction;
}

void RigBodyComponent::TryMoveNoSqrt(glm::vec2 direction, float speed) {
    Velocity = direction * speed;
    Direction = direction;
}

void RigBodyComponent::Reset(RigBodyComponent& c) {
    c.Velocity = glm::vec2(0.0f);
    c.SetMass(1.0f);
    c.Inertia = glm::vec2(0.0f);
    c.Direction = glm::vec2(0.0f);
    c.Impulse = glm::vec2(0.0f);
}

void ColliderComponent::SetSize(glm::vec2 size) {
    // Size holds half extents: (1, 2) gives corners from (-1, -2) to (1, 2).
    _size = size;
    vertices_ = {glm::vec2(-size.x, -size.y), glm::vec2(size.x, -size.y), glm::vec2(size.x, size.y),
                 glm::vec2(-size.x, size.y)};
    normals_ = {glm::vec2(0.0f, -1.0f), glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, 1.0f), glm::vec2(-1.0f, 0.0f)};
}

} // namespace GameComponents::Physic2D
