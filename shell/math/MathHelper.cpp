/*
 * Holds the shared generator and the battle's helpers for angles, curves, weighted picks and
 * keeping a box in bounds. The two-point forms of Angle and Direction both work on pos1 - pos2, so
 * they point from the second point towards the first. The higher Bezier curves are built by
 * blending two curves of one degree less.
 */
#include "shell/math/MathHelper.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <cmath>

XorShiftRandom MathHelper::random;

bool MathHelper::Equal(float a, float b) {
    return std::abs(a - b) <= EPSILON;
}

glm::mat2 MathHelper::Transpose(const glm::mat2& m) {
    return glm::transpose(m);
}

float MathHelper::Angle(glm::vec2 direction) {
    // x goes first, the reverse of the usual atan2 order, which puts zero at up and makes right,
    // (1, 0), a quarter turn. This undoes Direction(angle), up to whole turns.
    return static_cast<float>(std::atan2(static_cast<double>(direction.x), static_cast<double>(direction.y)));
}

float MathHelper::Angle(glm::vec2 p1, glm::vec2 p2) {
    // Equal points have no direction; normalising their zero difference would divide by zero and
    // yield NaN.
    if (p1 == p2) {
        return 0.0f;
    }
    return Angle(glm::normalize(p1 - p2));
}

glm::vec2 MathHelper::Direction(float angle) {
    return glm::vec2(std::sin(angle), std::cos(angle));
}

glm::vec2 MathHelper::Direction(glm::vec2 pos1, glm::vec2 pos2) {
    if (pos1 == pos2) {
        return glm::vec2(0.0f);
    }
    return glm::normalize(pos1 - pos2);
}

float MathHelper::sin(float degrees) {
    return std::sin(degrees * Deg2Rad);
}

float MathHelper::cos(float degrees) {
    return std::cos(degrees * Deg2Rad);
}

namespace {

template <typename V> V Lerp(V a, V b, float t) {
    return a * (1.0f - t) + b * t;
}

} // namespace

float MathHelper::Bezier(float p0, float p1, float p2, float t) {
    // With points 0, 10, 0 and t = 0.5 the inner blends are 5 and 5, so the result is 5.
    return Lerp(Lerp(p0, p1, t), Lerp(p1, p2, t), t);
}

float MathHelper::Bezier(float p0, float p1, float p2, float p3, float t) {
    return Lerp(Bezier(p0, p1, p2, t), Bezier(p1, p2, p3, t), t);
}

glm::vec2 MathHelper::Bezier(glm::vec2 p0, glm::vec2 p1, float t) {
    return Lerp(p0, p1, t);
}

glm::vec2 MathHelper::Bezier(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, float t) {
    return Lerp(Lerp(p0, p1, t), Lerp(p1, p2, t), t);
}

glm::vec2 MathHelper::Bezier(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, float t) {
    return Lerp(Bezier(p0, p1, p2, t), Bezier(p1, p2, p3, t), t);
}

int MathHelper::RandWeight(std::span<const int> weights) {
    int total = 0;
    for (int weight : weights) {
        total += weight;
    }
    // Drawn before the list is looked at, so even an empty list steps the shared generator twice.
    // For weights {1, 3} r lies in [0, 4): up to 1 picks index 0, anything above picks index 1.
    const double r = random.NextDouble(static_cast<double>(total));
    double sum = 0.0;
    for (int i = 0; i < static_cast<int>(weights.size()); ++i) {
        sum += weights[i];
        if (sum >= r) {
            return i;
        }
    }
    return 0;
}

bool MathHelper::BoundsPositionFix(glm::vec2& position, glm::vec2 size, glm::vec2 offset,
                                   const BroadPhasePhysic2D::AABBStruct& bounds, bool axisX, bool axisY) {
    bool moved = false;
    auto fix = [&](int axis) {
        if (position[axis] + size[axis] + offset[axis] > bounds.Max[axis]) {
            position[axis] = bounds.Max[axis] - size[axis] - EPSILON - offset[axis];
            moved = true;
        }
        // Tests the position the upper check may just have changed. In bounds 0 to 10, a half size
        // of 6 at 5 is first pushed to about 4, then back to about 6, so the lower edge wins.
        if (position[axis] - size[axis] + offset[axis] < bounds.Min[axis]) {
            position[axis] = bounds.Min[axis] + size[axis] + EPSILON - offset[axis];
            moved = true;
        }
    };
    if (axisX) {
        fix(0);
    }
    if (axisY) {
        fix(1);
    }
    return moved;
}
