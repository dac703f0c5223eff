/*
 * Feeds single shapes to the contact, ray walk and ray intersection functions and compares the
 * results with numbers that can be worked out by hand. Shape and At build bare components without
 * a world. Normals point from the first body towards the second, and a positive rotation turns
 * clockwise. One ContactInfo is reused over several calls, so each call has to overwrite what the
 * last one left, above all Hit.
 */
#include "battle/world/physics/BroadphaseSAP.h"
#include "battle/world/physics/CollistionHelper.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace BroadPhasePhysic2D;
using GameComponents::Common::TransformComponent;
using GameComponents::Physic2D::ColliderComponent;
using GameComponents::Physic2D::ColliderType;
using GameComponents::Physic2D::RayComponent;

constexpr float HalfPi = 1.5707964f;

// The size is the radius for a circle and half the extent per axis for a rectangle.
ColliderComponent Shape(ColliderType type, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0f)) {
    ColliderComponent c{};
    c.ColliderType = type;
    c.SetSize(size);
    c.SetOffset(offset);
    return c;
}

TransformComponent At(glm::vec2 position, float rotation = 0.0f) {
    TransformComponent t{};
    // Puts the remaining fields at their defaults before position and rotation are set.
    TransformComponent::Reset(t);
    t.position = position;
    t.rotation = rotation;
    return t;
}

void ExpectVec(glm::vec2 actual, glm::vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(CircleContact, OverlapDepthNormalAndMiddlePoint) {
    const ColliderComponent circle = Shape(ColliderType::Circle, glm::vec2(1.0f));
    ContactInfo info;
    CollistionHelper::OnCircleCircleCollision(circle, At({0, 0}), circle, At({2, 0}), info);
    EXPECT_FALSE(info.Hit) << "touching is not a hit";

    // Radii 1 + 1 minus a distance of 1.9 give a depth of 0.1, and the hit point lies halfway
    // between the centres. At a distance of exactly 2 the depth is zero, which does not count for
    // circles.
    CollistionHelper::OnCircleCircleCollision(circle, At({0, 0}), circle, At({1.9f, 0}), info);
    ASSERT_TRUE(info.Hit);
    EXPECT_NEAR(info.Penetration, 0.1f, 1e-5f);
    ExpectVec(info.Normal, {1, 0});
    ExpectVec(info.HitPoint, {0.95f, 0});

    // Equal centres give no direction, so the normal falls back to the x axis and the depth is one
    // radius.
    CollistionHelper::OnCircleCircleCollision(circle, At({3, 3}), circle, At({3, 3}), info);
    ASSERT_TRUE(info.Hit);
    EXPECT_FLOAT_EQ(info.Penetration, 1.0f);
    ExpectVec(info.Normal, {1, 0});
    ExpectVec(info.HitPoint, {3, 3});

    // The offset turns clockwise with the transform.
    const ColliderComponent shifted = Shape(ColliderType::Circle, glm::vec2(1.0f), glm::vec2(1.0f, 0.0f));
    ExpectVec(CollistionHelper::CircleCentre(shifted, At({0, 0}, HalfPi)), {0, -1});
}

TEST(CircleRectContact, FaceCornerAndInsideCases) {
    const ColliderComponent box = Shape(ColliderType::Rect, glm::vec2(1.0f));
    const ColliderComponent small = Shape(ColliderType::Circle, glm::vec2(0.5f));
    ContactInfo info;

    // The centre lies inside the rectangle. The normal points to the rectangle's centre, the depth
    // is the full radius, and the hit point is the circle's far edge along the normal: 0.4 - 0.5 =
    // -0.1.
    CollistionHelper::OnCircleRectCollision(small, At({0, 0.4f}), box, At({0, 0}), info);
    ASSERT_TRUE(info.Hit);
    ExpectVec(info.Normal, {0, -1});
    EXPECT_FLOAT_EQ(info.Penetration, 0.5f);
    ExpectVec(info.HitPoint, {0, -0.1f});

    // The corner (1, 1) is 0.3 away on each axis, about 0.42 in all and within the radius of 0.5.
    // At 1.4 the distance is about 0.57 and misses.
    CollistionHelper::OnCircleRectCollision(small, At({1.3f, 1.3f}), box, At({0, 0}), info);
    ASSERT_TRUE(info.Hit);
    ExpectVec(info.Normal, {-0.70710677f, -0.70710677f});
    ExpectVec(info.HitPoint, {1, 1});

    CollistionHelper::OnCircleRectCollision(small, At({1.4f, 1.4f}), box, At({0, 0}), info);
    EXPECT_FALSE(info.Hit);

    // Beside a face: the normal points into the rectangle.
    CollistionHelper::OnCircleRectCollision(small, At({1.3f, 0.2f}), box, At({0, 0}), info);
    ASSERT_TRUE(info.Hit);
    ExpectVec(info.Normal, {-1, 0});
    // The face at x 1 is 0.3 from the centre at 1.3, so 0.5 - 0.3 remains.
    EXPECT_NEAR(info.Penetration, 0.2f, 1e-5f);
}

TEST(CircleRectContact, TurnedRectangleIsTestedInItsOwnFrame) {
    // Long along x before the quarter turn, so long along y after it.
    const ColliderComponent bar = Shape(ColliderType::Rect, glm::vec2(2.0f, 0.5f));
    const ColliderComponent small = Shape(ColliderType::Circle, glm::vec2(0.5f));
    ContactInfo info;
    CollistionHelper::OnCircleRectCollision(small, At({0, 1.5f}), bar, At({0, 0}, HalfPi), info);
    EXPECT_TRUE(info.Hit);
    // After the turn the bar reaches only 0.5 along x. A centre at 1.5 is 1.0 from its face and
    // misses, while 0.8 is 0.3 away and hits by 0.2.
    CollistionHelper::OnCircleRectCollision(small, At({1.5f, 0}), bar, At({0, 0}, HalfPi), info);
    EXPECT_FALSE(info.Hit);
    CollistionHelper::OnCircleRectCollision(small, At({0.8f, 0}), bar, At({0, 0}, HalfPi), info);
    ASSERT_TRUE(info.Hit);
    ExpectVec(info.Normal, {-1, 0});
    EXPECT_NEAR(info.Penetration, 0.2f, 1e-5f);
}

TEST(RectContact, TouchingDiagonalAndSameCentre) {
    const ColliderComponent box = Shape(ColliderType::Rect, glm::vec2(1.0f));
    ContactInfo info;
    CollistionHelper::OnRectRectCollision(box, At({0, 0}), box, At({2, 0.5f}), info);
    // Unlike circles, rectangles whose edges just meet at 1 + 1 = 2 do count as a hit.
    EXPECT_TRUE(info.Hit);

    CollistionHelper::OnRectRectCollision(box, At({0, 0}), box, At({1, -1}), info);
    ASSERT_TRUE(info.Hit);
    // The boxes overlap by 2 - 1 = 1 on both axes, and the normal is the unit vector between the
    // centres.
    EXPECT_FLOAT_EQ(info.Penetration, 1.0f);
    ExpectVec(info.Normal, {0.70710677f, -0.70710677f});

    CollistionHelper::OnRectRectCollision(box, At({4, 4}), box, At({4, 4}), info);
    ASSERT_TRUE(info.Hit);
    // With equal centres the depth is zero although the boxes cover each other, so such a pair
    // hits without any depth to push by.
    EXPECT_FLOAT_EQ(info.Penetration, 0.0f);
    ExpectVec(info.Normal, {1, 0});

    CollistionHelper::OnRectRectCollision(box, At({0, 0}), box, At({2.01f, 0}), info);
    EXPECT_FALSE(info.Hit);
}

// The direction is stored as given; the tests pass unit vectors, so the length is a distance in
// world units.
RayComponent RayFrom(glm::vec2 source, glm::vec2 dir, float length) {
    RayComponent ray{};
    ray.Source = source;
    ray.Dir = dir;
    ray.Length = length;
    return ray;
}

TEST(RayTrace, WalksTheCellsAndStaysInItsBuffers) {
    std::vector<int> chunks(16);
    std::vector<glm::vec2> points(16);
    int length = 0;
    CollistionHelper::RayTrace(RayFrom({0.5f, 0.5f}, {1, 0}, 3.0f), chunks, points, length);
    // The ray runs from x 0.5 to 3.5. Its points are the start, the borders at 1, 2 and 3, and the
    // end, which makes five.
    ASSERT_EQ(length, 5);
    EXPECT_EQ(chunks[0], BroadphaseHelper::ChunkId(0, 0));
    EXPECT_EQ(chunks[3], BroadphaseHelper::ChunkId(3, 0));
    ExpectVec(points[1], {1, 0.5f});
    ExpectVec(points[4], {3.5f, 0.5f});

    // Diagonal through negative cells: every step changes one axis.
    CollistionHelper::RayTrace(RayFrom({-0.5f, -0.25f}, glm::normalize(glm::vec2(-1, -1)), 2.0f), chunks,
                               points, length);
    ASSERT_GE(length, 3);
    // Both coordinates lie between -1 and 0, so the cell comes from rounding down; rounding
    // towards zero would give (0, 0).
    EXPECT_EQ(chunks[0], BroadphaseHelper::ChunkId(-1, -1));

    // Far beyond the 16-bit shift of the cells, and longer than the buffers.
    std::vector<int> few(4);
    std::vector<glm::vec2> fewPoints(4);
    CollistionHelper::RayTrace(RayFrom({-90000.5f, 70000.5f}, {1, 0}, 50.0f), few, fewPoints, length);
    // The walk stops when the buffers are full. From -90000.5 the borders are -90000, -89999 and
    // -89998, so the last slot holds the third border and not the end of the ray.
    ASSERT_EQ(length, 4);
    EXPECT_EQ(few[0], BroadphaseHelper::ChunkId(-90001, 70000));
    EXPECT_EQ(few[2], BroadphaseHelper::ChunkId(-89999, 70000));
    ExpectVec(fewPoints[3], {-89998.0f, 70000.5f});
}

TEST(RayIntersection, CircleAndRectangle) {
    const ColliderComponent circle = Shape(ColliderType::Circle, glm::vec2(1.0f));
    glm::vec2 hit{0.0f};
    EXPECT_TRUE(
        CollistionHelper::OnCircleIntersection(RayFrom({-5, 0}, {1, 0}, 10), circle, At({0, 0}), hit));
    ExpectVec(hit, {-1, 0});
    // At height 2 the ray passes the unit circle without reaching it, and a ray of length 0 hits
    // nothing even when aimed at it.
    EXPECT_FALSE(
        CollistionHelper::OnCircleIntersection(RayFrom({-5, 2}, {1, 0}, 10), circle, At({0, 0}), hit));
    EXPECT_FALSE(
        CollistionHelper::OnCircleIntersection(RayFrom({-5, 0}, {1, 0}, 0), circle, At({0, 0}), hit));

    const ColliderComponent bar = Shape(ColliderType::Rect, glm::vec2(2.0f, 0.5f));
    EXPECT_TRUE(CollistionHelper::OnRectIntersection(RayFrom({0, -5}, {0, 1}, 10), bar, At({0, 0}), hit));
    ExpectVec(hit, {0, -0.5f});
    // Turned a quarter clockwise the bar stands upright, as its box and contacts have it.
    EXPECT_TRUE(
        CollistionHelper::OnRectIntersection(RayFrom({0, -5}, {0, 1}, 10), bar, At({0, 0}, HalfPi), hit));
    ExpectVec(hit, {0, -2});
    // The upright bar reaches only 0.5 to each side, so x 1.5 misses; the unturned bar, reaching
    // 2, would be hit.
    EXPECT_FALSE(
        CollistionHelper::OnRectIntersection(RayFrom({1.5f, -5}, {0, 1}, 10), bar, At({0, 0}, HalfPi), hit));
}

} // namespace
