#pragma once

#include "shell/math/AABB.h"
#include "shell/math/XorShiftRandom.h"

#include <glm/mat2x2.hpp>
#include <glm/vec2.hpp>

#include <span>
#include <utility>
#include <vector>

// Battle math. Angles are radians measured clockwise from up: angle a is the direction (sin a, cos a).
class MathHelper {
public:
    static constexpr float EPSILON = 1.1920929e-7f;
    static constexpr float Deg2Rad = 0.017453292f;
    static constexpr float Rad2Deg = 57.29578f;
    static constexpr glm::vec2 up2{0.0f, 1.0f};
    static constexpr glm::vec2 left2{-1.0f, 0.0f};
    static constexpr glm::vec2 right2{1.0f, 0.0f};
    static constexpr glm::vec2 down2{0.0f, -1.0f};
    static constexpr glm::vec2 one2{1.0f, 1.0f};

    // All gameplay randomness; main thread only.
    static XorShiftRandom random;

    static bool Equal(float a, float b);
    static glm::vec2 Mul(const glm::mat2& m, glm::vec2 v) { return m * v; }
    static glm::mat2 Transpose(const glm::mat2& m);
    static float Angle(glm::vec2 direction);
    static float Angle(glm::vec2 p1, glm::vec2 p2);
    static glm::vec2 Direction(float angle);
    // pos1 - pos2, normalised; zero when the points are equal.
    static glm::vec2 Direction(glm::vec2 pos1, glm::vec2 pos2);
    // Of degrees.
    static float sin(float degrees);
    static float cos(float degrees);

    template <typename T> static T GetArrayValue(std::span<const T> array, int index, T fallback) {
        return index >= 0 && index < static_cast<int>(array.size()) ? array[index] : fallback;
    }

    // Repeated linear interpolation; t is not clamped.
    static float Bezier(float p0, float p1, float p2, float t);
    static float Bezier(float p0, float p1, float p2, float p3, float t);
    static glm::vec2 Bezier(glm::vec2 p0, glm::vec2 p1, float t);
    static glm::vec2 Bezier(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, float t);
    static glm::vec2 Bezier(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, float t);

    // Index picked with probability proportional to its weight; 0 when none qualifies.
    static int RandWeight(std::span<const int> weights);
    // A uniform element (one draw); the default value for an empty array.
    template <typename T> static T RandArrayElement(std::span<const T> array) {
        if (array.empty()) {
            return T{};
        }
        return array[random.NextInt(static_cast<int>(array.size()))];
    }
    // Keeps a box (half extent size, displaced by offset) inside bounds on the chosen axes; true
    // when the position moved. A box wider than the bounds ends up against the lower edge.
    static bool BoundsPositionFix(glm::vec2& position, glm::vec2 size, glm::vec2 offset,
                                  const BroadPhasePhysic2D::AABBStruct& bounds, bool axisX, bool axisY);
    // Fisher-Yates from the end, one draw per swap.
    template <typename T> static void ShuffleArray(std::vector<T>& list) {
        for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
            const int j = random.NextInt(i + 1);
            std::swap(list[i], list[j]);
        }
    }
};

struct Constant {
    static constexpr glm::vec2 CanvasSize{720.0f, 1280.0f};
    static constexpr glm::vec2 HalfVector2One{0.5f, 0.5f};
};
