#pragma once

#include "battle/world/Components.h"
#include "battle/world/physics/ContactInfo.h"
#include "battle/world/physics/PhysicsComponents.h"

#include <glm/vec2.hpp>

#include <span>

namespace BroadPhasePhysic2D {

// The exact tests behind broadphase pairs and ray casts. Rotations are radians, clockwise.
class CollistionHelper {
public:
    using ContactInfo = BroadPhasePhysic2D::ContactInfo;
    using Collider = GameComponents::Physic2D::ColliderComponent;
    using Transform = GameComponents::Common::TransformComponent;
    using Ray = GameComponents::Physic2D::RayComponent;

    static void OnCircleCircleCollision(const Collider& ca, const Transform& ta, const Collider& cb,
                                        const Transform& tb, ContactInfo& contactInfo);
    // ca is the circle, cb the rectangle; the normal points from the circle into the rectangle.
    static void OnCircleRectCollision(const Collider& ca, const Transform& ta, const Collider& cb,
                                      const Transform& tb, ContactInfo& contactInfo);
    // Axis-aligned: rotations and flips are ignored.
    static void OnRectRectCollision(const Collider& ca, const Transform& ta, const Collider& cb,
                                    const Transform& tb, ContactInfo& contactInfo);

    // Walks the unit cells the segment crosses, writing cell ids and the points where it enters each
    // (the last point is the end). Stops early rather than write past either buffer; `length` is
    // the number of points written.
    static void RayTrace(const Ray& ray, std::span<int> chunks, std::span<glm::vec2> points, int& length);
    // The nearer crossing of the whole line through the ray with the circle.
    static bool OnCircleIntersection(const Ray& ray, const Collider& col, const Transform& tr,
                                     glm::vec2& hitPoint);
    // The nearest crossing of the segment with the rectangle's edges.
    static bool OnRectIntersection(const Ray& ray, const Collider& col, const Transform& tr,
                                   glm::vec2& hitPoint);

    static glm::vec2 CircleCentre(const Collider& c, const Transform& t);
};

} // namespace BroadPhasePhysic2D
