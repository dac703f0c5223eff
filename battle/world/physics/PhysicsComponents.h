#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>

namespace GameComponents::Physic2D {

enum class ColliderType : std::uint8_t { Circle = 0, Rect = 1 };

// Steered by velocities: movers set one per frame, knock-back writes an impulse, contacts add inertia.
struct RigBodyComponent {
    glm::vec2 Velocity;
    float _mass;
    // Last requested move direction; decides which body of a contact is pushed back.
    glm::vec2 Direction;
    // Picked up from contacts; fades at rate 1 per second.
    glm::vec2 Inertia;
    // Knock-back; fades at rate 12 per second.
    glm::vec2 Impulse;
    // A contact moves a body only when its level is not above the other's.
    int CollistionLevel;

    float Mass() const { return _mass; }
    void SetMass(float value);
    // 0 for a mass within EPSILON of 0.
    float InvMass() const { return invMass_; }
    void TryMove(glm::vec2 direction, float speed);
    void TryMoveNoSqrt(glm::vec2 direction, float speed);
    static void Reset(RigBodyComponent& c);

private:
    float invMass_;
};

struct ColliderComponent {
    int Layer;
    GameComponents::Physic2D::ColliderType ColliderType;

    // A circle's radius is Size().x.
    glm::vec2 Size() const { return _size; }
    // Also sets the rectangle's corners and face normals.
    void SetSize(glm::vec2 size);
    glm::vec2 Offset() const { return _offset; }
    void SetOffset(glm::vec2 offset) { _offset = offset; }
    // Corners relative to the centre, in the unturned frame; face i runs from corner i to i + 1.
    const std::array<glm::vec2, 4>& Vertices() const { return vertices_; }
    const std::array<glm::vec2, 4>& Normals() const { return normals_; }

private:
    // Size and offset first: placing a body reads them beside the layer and shape.
    glm::vec2 _size;
    glm::vec2 _offset;
    std::array<glm::vec2, 4> vertices_;
    std::array<glm::vec2, 4> normals_;
};

struct RayComponent {
    int Layer;
    glm::vec2 Source;
    float Rotation;
    float Length;
    glm::vec2 Dir;
    bool Hit;
    glm::vec2 HitPoint;

    glm::vec2 Target() const { return Source + Dir * Length; }
};

// A body that stays in the cells it was entered into.
struct RigBodyStaticComponent {};

} // namespace GameComponents::Physic2D
