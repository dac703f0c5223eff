/*
 * Checks map and timeline rules without starting a battle: drop rolls, the fence, the resume
 * record, the placement of spawns and fence posts, and the reading of clip settings. The functions
 * are called directly on values built in the test and compared with ids and positions worked out
 * by hand. The drop tests use their own seeded generators, so their picks are the same on every
 * run.
 */
#include "battle/rules/MapService.h"
#include "battle/rules/TimelineClips.h"
#include "shell/math/XorShiftRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using GameConfig::Struct::DropInfo;

void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

TEST(MapDropTest, ThePoolOf32RollsRepeatsInACycle) {
    const std::vector<DropInfo> must{DropInfo(1005001, 1, 0)};
    const std::vector<DropInfo> randoms{DropInfo(1, 1, 1), DropInfo(2, 1, 1), DropInfo(3, 1, 1),
                                        DropInfo(4, 1, 1)};
    // The unit keeps pointers into the two vectors above, so they must outlive it and must not be
    // resized.
    MapService::DropUnit unit;
    for (const DropInfo& d : must)
        unit.must.push_back(&d);
    // Each inner list yields one pick. With one fixed drop and one list, a roll holds two entries,
    // the fixed one first.
    unit.randoms.emplace_back();
    for (const DropInfo& d : randoms)
        unit.randoms.back().push_back(&d);
    XorShiftRandom random(7);
    unit.dropPool.emplace();
    for (int i = 0; i < MapService::kPoolSize; ++i)
        unit.dropPool->push_back(unit.Get(random));
    // Noted once the pool is full, so any later draw from the generator would change the state and
    // show up below.
    const std::uint32_t drawn = random.State();
    std::vector<int> picks;
    // One death more than the pool holds: the one at index 32 must get the first roll again.
    for (int death = 0; death < 33; ++death) {
        const MapService::Roll roll = unit.GetPool(random);
        ASSERT_EQ(roll.size(), 2u);
        EXPECT_EQ(roll[0].id, 1005001);
        picks.push_back(roll[1].id);
    }
    EXPECT_EQ(picks[32], picks[0]);
    EXPECT_EQ(random.State(), drawn) << "pooled rolls draw nothing more";
    // Thirty-two draws of four even weights give more than one kind.
    EXPECT_GT(std::count(picks.begin(), picks.end(), picks[0]), 0);
    // Looks for two neighbours that differ; reaching the end would mean that all the picks were
    // the same.
    EXPECT_NE(std::adjacent_find(picks.begin(), picks.end(), std::not_equal_to<>()), picks.end());
}

TEST(MapDropTest, AWeightedPickTakesTheFirstRunningSumThatReachesTheDrawAndTheFirstWhenAllAreZero) {
    const std::vector<DropInfo> zero{DropInfo(1, 1, 0), DropInfo(2, 1, 0)};
    std::vector<const DropInfo*> list{&zero[0], &zero[1]};
    XorShiftRandom random(3);
    EXPECT_EQ(MapService::WeightedPick(list, random)->ID, 1);
    // The running sums are 0 and 5. An entry of weight zero in front must not be taken, so all
    // twenty picks are 2.
    const std::vector<DropInfo> last{DropInfo(1, 1, 0), DropInfo(2, 1, 5)};
    list = {&last[0], &last[1]};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(MapService::WeightedPick(list, random)->ID, 2);
}

TEST(MapFenceTest, TheFenceKeepsPositionsInsideAsMended) {
    struct Case {
        FenceShape shape;
        glm::vec2 size;
        glm::vec2 at;
        glm::vec2 expected;
    };
    // The centre lies away from the origin, so a result that ignored it would fail.
    const glm::vec2 c{10.0f, -2.0f};
    // A circle's size is its radius: 7 out comes back to 5.5, while (3, 4) is 5 out and stays. A
    // rectangle's size is its half extents: (5, 3) comes back to (3.5, 1.5), while (4, -2),
    // exactly on the corner, stays.
    const Case cases[] = {
        // A hero outside the circle comes back 0.5 inside it, on the same ray.
        {FenceShape::Circle, {6, 6}, c + glm::vec2(7, 0), c + glm::vec2(5.5f, 0)},
        {FenceShape::Circle, {6, 6}, c + glm::vec2(0, -6.2f), c + glm::vec2(0, -5.5f)},
        {FenceShape::Circle, {6, 6}, c + glm::vec2(3, 4), c + glm::vec2(3, 4)},
        {FenceShape::Rect, {4, 2}, c + glm::vec2(5, 3), c + glm::vec2(3.5f, 1.5f)},
        {FenceShape::Rect, {4, 2}, c + glm::vec2(-5, -2.5f), c + glm::vec2(-3.5f, -1.5f)},
        {FenceShape::Rect, {4, 2}, c + glm::vec2(4, -2), c + glm::vec2(4, -2)},
    };
    for (const Case& k : cases) {
        MapService map;
        glm::vec2 p = k.at;
        map.FixAirBoundsPosition(p);
        EXPECT_EQ(p, k.at) << "no fence, no change";
        map.SetAirBounds(k.shape, k.size, c);
        map.FixAirBoundsPosition(p);
        ExpectNear(p, k.expected, "fence");
        map.RemoveAirBounds();
        // Starts again from the original point, since p has already been moved by the fence.
        glm::vec2 q = k.at;
        map.FixAirBoundsPosition(q);
        EXPECT_EQ(q, k.at);
    }
}

TEST(MapResumeTest, TheRecordRoundTripsAndASeedIsNeverZero) {
    MapService::UserData data;
    data.time = 123.25;
    data.seed = -5;
    const auto back = MapService::UserData::FromJson(data.ToJson());
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->time, 123.25);
    EXPECT_EQ(back->seed, -5);
    // A record without a seed, or with 0, is still accepted, but another seed takes its place.
    for (const char* text : {R"({"time": 3})", R"({"time": 3, "seed": 0})"}) {
        const auto read = MapService::UserData::FromJson(text);
        ASSERT_TRUE(read) << text;
        EXPECT_NE(read->seed, 0) << text;
    }
    // Refused outright: empty text, an array, a negative time, a string for a number, a fractional
    // seed, a seed beyond 32 bits and a time that is far too large.
    for (const char* text : {"", "[]", R"({"time": -1})", R"({"time": "3"})", R"({"seed": 1.5})",
                             R"({"seed": 99999999999})", R"({"time": 1e30})"})
        EXPECT_FALSE(MapService::UserData::FromJson(text)) << text;
}

TEST(WaveShapeTest, SpawnsArePlacedOnTheirShape) {
    GenMonsterData circle;
    circle.shape = Shape::Circle;
    circle.count = 4;
    circle.radius = 2.0f;
    circle.endAngle = 360.0f;
    circle.clockwise = true;
    // Angles start at the top and step by 360 / 4 = 90 degrees. Counter-clockwise only mirrors x.
    const glm::vec2 clockwise[] = {{0, 2}, {2, 0}, {0, -2}, {-2, 0}};
    for (int k = 0; k < 4; ++k)
        ExpectNear(TimelineClips::WaveOffset(circle, k), clockwise[k], "clockwise circle");
    circle.clockwise = false;
    const glm::vec2 counter[] = {{0, 2}, {-2, 0}, {0, -2}, {2, 0}};
    for (int k = 0; k < 4; ++k)
        ExpectNear(TimelineClips::WaveOffset(circle, k), counter[k], "counter-clockwise circle");

    GenMonsterData line;
    line.shape = Shape::Line;
    line.count = 4;
    line.startPoint = {-4, 1};
    line.endPoint = {4, 1};
    // The step is the length over the count, 8 / 4 = 2, so the last spawn stops at 2 and the end
    // point stays free.
    ExpectNear(TimelineClips::WaveOffset(line, 1), {-2, 1}, "line");
    ExpectNear(TimelineClips::WaveOffset(line, 3), {2, 1}, "line");

    GenMonsterData rect;
    rect.shape = Shape::Rect;
    rect.count = 8;
    rect.rectWidth = 8;
    rect.rectHeight = 4;
    // Eight spawns make two for each side, beginning at the top left corner and going clockwise:
    // steps of 4 along the width and 2 along the height.
    const glm::vec2 perimeter[] = {{-4, 2}, {0, 2}, {4, 2}, {4, 0}, {4, -2}, {0, -2}, {-4, -2}, {-4, 0}};
    for (int k = 0; k < 8; ++k)
        ExpectNear(TimelineClips::WaveOffset(rect, k), perimeter[k], "rectangle");

    GenMonsterData ring;
    ring.shape = Shape::RadomCircle;
    ring.count = 50;
    ring.minRadius = 3;
    ring.maxRadius = 5;
    ring.minAngle = 0;
    ring.maxAngle = 90;
    // The places are random, so only the bounds are checked: the outer radius is exclusive, and
    // angles from 0 to 90 keep both coordinates from going negative, apart from rounding.
    for (int k = 0; k < ring.count; ++k) {
        const glm::vec2 o = TimelineClips::WaveOffset(ring, k);
        EXPECT_GE(glm::length(o), 3.0f - 1e-4f);
        EXPECT_LT(glm::length(o), 5.0f);
        EXPECT_GE(o.x, -1e-4f);
        EXPECT_GE(o.y, -1e-4f);
    }
}

TEST(WaveShapeTest, CircleFencePostsUseWholeDegrees) {
    GenBossData fence;
    fence.fenceShape = FenceShape::Circle;
    fence.fenceRadius = 1.0f;
    fence.fenceCount = 7;
    // Multiples of 360 / 7 with the fraction cut off, not rounded: 102.86 becomes 102 and 308.57
    // becomes 308.
    const int degrees[] = {0, 51, 102, 154, 205, 257, 308};
    for (int i = 0; i < 7; ++i) {
        const float a = static_cast<float>(degrees[i]) * 0.017453292f;
        ExpectNear(TimelineClips::FencePost(fence, i), {std::sin(a), std::cos(a)}, "post");
    }
}

TEST(ClipSettingsTest, SettingsOfTheWrongShapeAreRefusedWithTheirKey) {
    const engine::Result<GenMonsterData> read = TimelineClips::ReadWave(nlohmann::json::parse(
        R"({"name": "SLIME", "count": 5, "shape": 3,
        "startPoint": [1, 2], "attrRatio": [{"attribute": 0, "ratio": 2}]})"));
    ASSERT_TRUE(read) << read.Message();
    const GenMonsterData& wave = *read;
    EXPECT_EQ(wave.count, 5);
    EXPECT_EQ(wave.shape, Shape::Rect);
    EXPECT_EQ(wave.startPoint, glm::vec2(1, 2));
    ASSERT_EQ(wave.attrRatio.size(), 1u);
    EXPECT_EQ(wave.attrRatio[0].ratio, 2.0f);
    // One fault each: a negative count, an unknown shape, a wrong type, a point with one
    // coordinate, text for a number, and an array in place of the object.
    for (const char* text : {R"({"count": -1})", R"({"shape": 9})", R"({"name": 5})",
                             R"({"startPoint": [1]})", R"({"interval": "x"})", R"([])"}) {
        const engine::Result<GenMonsterData> bad = TimelineClips::ReadWave(nlohmann::json::parse(text));
        ASSERT_FALSE(bad) << text;
        EXPECT_FALSE(bad.Message().empty()) << text;
    }
    const engine::Result<GenBossData> boss =
        TimelineClips::ReadBoss(nlohmann::json::parse(R"({"isFence": true})"));
    ASSERT_TRUE(boss) << boss.Message();
    EXPECT_FALSE(boss->boss.names) << "absent names spawn no boss";
    // An event has no usable defaults: unlike the boss settings above, an empty object is refused.
    EXPECT_FALSE(TimelineClips::ReadEvent(nlohmann::json::object()));
}

} // namespace
