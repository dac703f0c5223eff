/*
 * Pins the exact results of the random generator and the math helpers, so a change in formula,
 * draw order or rounding shows up at once. Generator tests compare with draws worked out from a
 * known seed. The picking and shuffling helpers share the static MathHelper::random, so those
 * tests reseed it and run a second generator from the same seed to predict the outcome. The
 * remaining tests check geometry, curves, matrices and bounds by fixed numbers.
 */
#include "engine/core/Log.h"
#include "shell/math/MathHelper.h"

#include <gtest/gtest.h>

#include <bit>
#include <numbers>
#include <vector>

namespace {

TEST(XorShiftRandom, StreamForAFixedSeedNeverReturnsTheSeed) {
    XorShiftRandom random(1);
    // From state 1, the step x ^= x << 13 gives 0x2001, x ^= x >> 17 changes nothing, and x ^= x
    // << 5 gives 0x42021. The advanced state is what is returned, so the seed itself does not
    // appear.
    const std::vector<std::uint32_t> expected{0x42021u, 0x4080601u, 0x9dcca8c5u, 0x1255994fu, 0x8ef917d1u};
    std::vector<std::uint32_t> drawn;
    for (size_t i = 0; i < expected.size(); ++i) {
        drawn.push_back(random.NextUInt());
    }
    EXPECT_EQ(drawn, expected);
    XorShiftRandom again(1);
    EXPECT_EQ(again.NextUInt(), expected[0]) << "the same seed repeats the stream";
}

TEST(XorShiftRandom, DrawRecipes) {
    // First draws after seeding 1 are 0x42021 then 0x4080601.
    XorShiftRandom random(1);
    // The top 23 bits of one draw become the mantissa of a float in [1, 2), and subtracting 1
    // moves it to [0, 1). Here 0x42021 >> 9 is 528, so the result is 528 / 2^23, about 0.000063.
    EXPECT_EQ(random.NextFloat(), std::bit_cast<float>(0x3F800000u | (0x42021u >> 9)) - 1.0f);
    random.InitState(1);
    // A double takes two draws for its 52 mantissa bits. The first is shifted up by 20 and
    // overlaps the second in bits 20 to 31, where the two are combined by XOR, so an OR or a sum
    // would give other values.
    const std::uint64_t bits = 0x3FF0000000000000ull | ((std::uint64_t{0x42021u} << 20) ^ 0x4080601u);
    EXPECT_EQ(random.NextDouble(), std::bit_cast<double>(bits) - 1.0);
    random.InitState(1);
    EXPECT_DOUBLE_EQ(random.NextDouble(4.0), (std::bit_cast<double>(bits) - 1.0) * 4.0);
    // Third draw 0x9dcca8c5: index (n * x) >> 32.
    random.InitState(1);
    random.NextUInt();
    random.NextUInt();
    // 0x9dcca8c5 is about 0.616 of 2^32, so the pick from 10 is 6. The next check scales by the
    // span 5 - (-5) = 10 and gives -5 + 6 = 1. The upper bound is exclusive in both forms.
    EXPECT_EQ(random.NextInt(10), static_cast<int>((10ull * 0x9dcca8c5u) >> 32));
    random.InitState(1);
    random.NextUInt();
    random.NextUInt();
    EXPECT_EQ(random.NextInt(-5, 5), -5 + static_cast<int>((10ull * 0x9dcca8c5u) >> 32));
    random.InitState(7);
    for (int i = 0; i < 1000; ++i) {
        const float f = random.NextFloat(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LT(f, 3.0f);
        ASSERT_LT(random.NextInt(3), 3);
    }
}

TEST(XorShiftRandom, SeedZeroIsReplacedSoTheStreamMoves) {
    engine::log::Capture capture;
    XorShiftRandom zero(0);
    XorShiftRandom replaced(XorShiftRandom::ZeroSeedReplacement);
    // Shifts and XORs of zero give zero, so a generator left in state 0 would return 0 for ever.
    EXPECT_NE(zero.State(), 0u);
    EXPECT_EQ(zero.NextUInt(), replaced.NextUInt());
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "seed 0"), 1);
}

TEST(MathHelper, AnglesAndDirections) {
    // Angles are in radians, start at 0 on the positive y axis and grow towards positive x, so (1,
    // 0) lies at a quarter turn.
    EXPECT_FLOAT_EQ(MathHelper::Angle(glm::vec2(0, 1)), 0.0f);
    EXPECT_FLOAT_EQ(MathHelper::Angle(glm::vec2(1, 0)), std::numbers::pi_v<float> / 2);
    EXPECT_FLOAT_EQ(MathHelper::Angle(glm::vec2(0, -1)), std::numbers::pi_v<float>);
    EXPECT_EQ(MathHelper::Angle(glm::vec2(2, 2), glm::vec2(2, 2)), 0.0f);
    // The two-point form measures from the second point to the first: (3, 1) - (1, 1) = (2, 0),
    // which is a quarter turn. The opposite order would flip the sign.
    EXPECT_FLOAT_EQ(MathHelper::Angle(glm::vec2(3, 1), glm::vec2(1, 1)), std::numbers::pi_v<float> / 2);
    for (glm::vec2 d : {glm::vec2(0.6f, 0.8f), glm::vec2(-1, 0), glm::vec2(0.6f, -0.8f)}) {
        const glm::vec2 back = MathHelper::Direction(MathHelper::Angle(d));
        EXPECT_NEAR(back.x, d.x, 1e-6f);
        EXPECT_NEAR(back.y, d.y, 1e-6f);
    }
    // Coinciding points have no direction. They give the zero vector, where normalizing a zero
    // length would divide by zero.
    EXPECT_EQ(MathHelper::Direction(glm::vec2(1, 1), glm::vec2(1, 1)), glm::vec2(0.0f));
    EXPECT_EQ(MathHelper::Direction(glm::vec2(1, 5), glm::vec2(1, 1)), glm::vec2(0, 1));
    // Unlike Angle and Direction, these two take degrees.
    EXPECT_NEAR(MathHelper::sin(30.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(MathHelper::cos(60.0f), 0.5f, 1e-6f);
    EXPECT_TRUE(MathHelper::Equal(1.0f, 1.0f + MathHelper::EPSILON));
    EXPECT_FALSE(MathHelper::Equal(1.0f, 1.0f + 4 * MathHelper::EPSILON));
}

TEST(MathHelper, BezierAndMatrices) {
    EXPECT_FLOAT_EQ(MathHelper::Bezier(0.0f, 1.0f, 0.0f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(MathHelper::Bezier(0.0f, 1.0f, 1.0f, 0.0f, 0.5f), 0.75f);
    EXPECT_EQ(MathHelper::Bezier(glm::vec2(0, 0), glm::vec2(2, 4), 0.25f), glm::vec2(0.5f, 1.0f));
    EXPECT_EQ(MathHelper::Bezier(glm::vec2(0, 0), glm::vec2(1, 2), glm::vec2(2, 0), 0.5f), glm::vec2(1, 1));
    // With t = 2 the weights are -1, 6, -12 and 8, so x = -12 + 8 = -4 and y = 6 - 12 = -6.
    EXPECT_EQ(MathHelper::Bezier(glm::vec2(0), glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0), 2.0f),
              glm::vec2(-4, -6))
        << "t is not clamped";
    const glm::mat2 m(glm::vec2(1, 2), glm::vec2(3, 4)); // two columns
    // The vector scales the columns: 1 * (1, 2) + 1 * (3, 4) = (4, 6). Treating it as a row would
    // give (3, 7).
    EXPECT_EQ(MathHelper::Mul(m, glm::vec2(1, 1)), glm::vec2(4, 6));
    EXPECT_EQ(MathHelper::Transpose(m)[0], glm::vec2(1, 3));
    const std::vector<int> values{4, 5};
    EXPECT_EQ(MathHelper::GetArrayValue<int>(values, 1, -1), 5);
    EXPECT_EQ(MathHelper::GetArrayValue<int>(values, 2, -1), -1);
}

TEST(MathHelper, WeightedAndUniformPicks) {
    MathHelper::random.InitState(99);
    const std::vector<int> weights{0, 0, 5};
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(MathHelper::RandWeight(weights), 2);
    }
    // When there is nothing to pick, the result is still index 0, so for an empty list the caller
    // has to check before indexing.
    EXPECT_EQ(MathHelper::RandWeight(std::vector<int>{0, 0}), 0);
    EXPECT_EQ(MathHelper::RandWeight(std::vector<int>{}), 0);
    // The pick follows the double draw: r < 1 picks index 0 of (1, 3).
    MathHelper::random.InitState(5);
    XorShiftRandom copy(5);
    // Scaled by the weight total, 1 + 3 = 4, as the pick itself must be for both generators to
    // agree.
    const double r = copy.NextDouble(4.0);
    EXPECT_EQ(MathHelper::RandWeight(std::vector<int>{1, 3}), r <= 1.0 ? 0 : 1);

    MathHelper::random.InitState(3);
    XorShiftRandom mirror(3);
    std::vector<int> list{0, 1, 2, 3, 4};
    std::vector<int> expected = list;
    // Replays the shuffle's draws: from the last index down to 1, each swapped with an index from
    // 0 to i inclusive. Five elements take four draws, and another order would leave a different
    // list.
    for (int i = 4; i >= 1; --i) {
        std::swap(expected[i], expected[mirror.NextInt(i + 1)]);
    }
    MathHelper::ShuffleArray(list);
    EXPECT_EQ(list, expected);
    const std::vector<int> one{9};
    EXPECT_EQ(MathHelper::RandArrayElement<int>(one), 9);
    EXPECT_EQ(MathHelper::RandArrayElement<int>(std::span<const int>{}), 0);
}

TEST(MathHelper, BoundsPositionFix) {
    BroadPhasePhysic2D::AABBStruct bounds;
    bounds.Min = glm::vec2(-10, -5);
    bounds.Max = glm::vec2(10, 5);
    struct Case {
        glm::vec2 position;
        glm::vec2 size;
        bool axisX, axisY;
        bool moved;
        glm::vec2 after;
    };
    const float e = MathHelper::EPSILON;
    // The size counts in full to either side of the position, and EPSILON keeps the result just
    // inside. For x = 12 and size 1 the upper limit is 10 - 1 - e = 9 - e; for y = -7 the lower
    // one is -5 + 1 + e = -4 + e. An axis that is switched off is neither moved nor reported.
    const Case cases[] = {
        {{12, 0}, {1, 1}, false, false, false, {12, 0}},
        {{12, 0}, {1, 1}, true, true, true, {9 - e, 0}},
        {{0, -7}, {1, 1}, true, true, true, {0, -4 + e}},
        {{0, -7}, {1, 1}, true, false, false, {0, -7}},
        {{0, 0}, {30, 1}, true, false, true, {-10 + 30 + e, 0}}, // wider than bounds: lower edge
    };
    for (const Case& c : cases) {
        glm::vec2 p = c.position;
        EXPECT_EQ(MathHelper::BoundsPositionFix(p, c.size, glm::vec2(0), bounds, c.axisX, c.axisY), c.moved);
        EXPECT_FLOAT_EQ(p.x, c.after.x);
        EXPECT_FLOAT_EQ(p.y, c.after.y);
    }
    glm::vec2 p(9.5f, 0);
    EXPECT_TRUE(MathHelper::BoundsPositionFix(p, glm::vec2(1), glm::vec2(0.5f, 0), bounds, true, false));
    // The offset shifts the box, not the returned position: 9.5 + 0.5 + 1 = 11 passes the edge at
    // 10, so p.x becomes 10 - 1 - 0.5 - e.
    EXPECT_FLOAT_EQ(p.x, 10 - 1 - e - 0.5f);
}

} // namespace
