/*
 * Drives the sweep-and-prune grid directly, with bodies in a plain vector instead of a world. Add
 * enters a body into the grid, Step refreshes the boxes, places the bodies and computes the pairs,
 * and Found reads the result. BruteForce works out the expected pairs from the same boxes, so a
 * difference points at the cell search and not at the box maths. The world bounds are shared
 * static state that also shifts the cells, so the fixture sets them anew for each test. Cells are
 * one unit wide, which the cell counts in the tests rest on.
 */
#include "battle/world/physics/BroadphaseSAP.h"
#include "battle/world/physics/GameCollision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>

namespace {

using namespace BroadPhasePhysic2D;
using GameComponents::Physic2D::BroadphaseRefComponent;

// These are indices into the layers that MakeBattleLayers sets up, so they must keep its order;
// index 3 is not needed here.
constexpr int Hero = 0;
constexpr int Monster = 1;
constexpr int HeroBullet = 2;
constexpr int Neutral = 4;
constexpr int Bounds = 5;

// The size is half the extent on each axis, so 0.5 stands for a box one unit wide. The ref is the
// grid's record of the body: its box, its cells and their hash.
struct Body {
    int layer = Monster;
    bool isStatic = false;
    glm::vec2 size{0.5f};
    glm::vec2 position{0.0f};
    BroadphaseRefComponent ref;
};

// Bodies on plain arrays, driven through the grid the way the physics step drives it.
class BroadphaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        BroadphaseHelper::WorldBounds = AABBStruct(glm::vec2(9.0f, 16.0f), glm::vec2(0.0f), 0.0f);
        // Within this capacity the vector never reallocates, so references to bodies and their
        // refs stay valid while a test adds more.
        bodies.reserve(4096);
    }

    // The entity number is the index into bodies. The body enters its cells at once, so its ref
    // can be read before the first Step.
    int Add(int layer, glm::vec2 position, glm::vec2 size, bool isStatic = false) {
        Body& body = bodies.emplace_back();
        body.layer = layer;
        body.position = position;
        body.size = size;
        body.isStatic = isStatic;
        const int entity = static_cast<int>(bodies.size()) - 1;
        grid.Enter(body.ref, entity, layer, isStatic,
                   grid.NewBox(entity, size, position, glm::vec2(0.0f), 0.0f, false));
        return entity;
    }

    // Place works from the box, so Update has to come first. Pairs are computed after the last
    // body is placed, or they would mix old and new positions.
    void Step() {
        for (Body& body : bodies) {
            grid.Box(body.ref.AABB).Update(body.size, body.position, glm::vec2(0.0f), 0.0f, false);
            grid.Place(body.ref, body.layer, body.isStatic);
        }
        grid.CalculatePair();
    }

    std::set<std::pair<int, int>> Found() const {
        std::set<std::pair<int, int>> found;
        for (const BroadphasePair& pair : grid.Pairs().Items()) {
            // The type is spelled out because minmax returns references to its temporary
            // arguments; copying into a pair of ints within the statement keeps the values.
            // Smaller id first makes (a, b) and (b, a) the same key.
            const std::pair<int, int> key = std::minmax(pair.EntityA(), pair.EntityB());
            EXPECT_TRUE(found.insert(key).second) << "pair listed twice: " << key.first << ", " << key.second;
        }
        return found;
    }

    // A pair counts when the boxes overlap, both touch the world bounds, their layers trigger or
    // collide, and at least one body can move. The boxes are the grid's own, so call this after
    // Step.
    std::set<std::pair<int, int>> BruteForce() const {
        std::set<std::pair<int, int>> truth;
        for (int a = 0; a < static_cast<int>(bodies.size()); ++a) {
            for (int b = a + 1; b < static_cast<int>(bodies.size()); ++b) {
                const AABB& boxA = grid.Box(bodies[a].ref.AABB);
                const AABB& boxB = grid.Box(bodies[b].ref.AABB);
                if (!boxA.Overlap(boxB)) {
                    continue;
                }
                const bool inBounds = BroadphaseHelper::WorldBounds.Overlap(boxA) &&
                                      BroadphaseHelper::WorldBounds.Overlap(boxB);
                const bool layers = GameCollision::CheckTrigger(bodies[a].layer, bodies[b].layer) ||
                                    GameCollision::CheckCollistion(bodies[a].layer, bodies[b].layer);
                if (inBounds && layers && !(bodies[a].isStatic && bodies[b].isStatic)) {
                    truth.emplace(a, b);
                }
            }
        }
        return truth;
    }

    // Counts the body once per cell it is listed in, so a box across one cell corner gives 4.
    int EntriesOf(int entity) const {
        int entries = 0;
        for (const SAPChunk& chunk : grid.Chunks()) {
            entries += static_cast<int>(
                std::count_if(chunk.Items.begin(), chunk.Items.end(),
                              [&](const BroadphaseAABB& item) { return item.Entity == entity; }));
        }
        return entries;
    }

    // Held for the whole test, as the static layer checks in GameCollision need the layers to
    // exist. Declared before the grid, it is also destroyed after it.
    std::unique_ptr<GameCollision> layers = MakeBattleLayers();
    BroadphaseSAP grid;
    std::vector<Body> bodies;
};

// Runs 572 bodies for 20 frames, with the hero as entity 0. The fixed seed gives the same swarm on
// each run with the same standard library.
TEST_F(BroadphaseTest, SeededSwarmMatchesBruteForceEveryFrame) {
    std::mt19937 random(20261227);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> radius(0.3f, 0.6f);
    const int hero = Add(Hero, glm::vec2(0.0f), glm::vec2(0.4f));
    for (int i = 0; i < 400; ++i) {
        // Part of the swarm packs around the hero, a crowd beyond one cell's first 64 slots.
        const float spread = i < 160 ? 1.2f : 12.0f;
        const float r = radius(random);
        Add(Monster, glm::vec2(unit(random), unit(random)) * spread, glm::vec2(r));
    }
    for (int i = 0; i < 150; ++i) {
        Add(HeroBullet, glm::vec2(unit(random), unit(random)) * 6.0f, glm::vec2(0.15f));
    }
    for (int i = 0; i < 20; ++i) {
        Add(Bounds, glm::vec2(unit(random) * 10.0f, unit(random) * 14.0f), glm::vec2(2.0f, 0.5f), true);
    }
    Add(Neutral, glm::vec2(1.0f, 1.0f), glm::vec2(0.8f));
    for (int frame = 0; frame < 20; ++frame) {
        bodies[hero].position += glm::vec2(0.13f, 0.07f);
        // The camera follows, so the cells slide under bodies that stand still.
        BroadphaseHelper::WorldBounds = AABBStruct(glm::vec2(9.0f, 16.0f), bodies[hero].position, 0.0f);
        // Starts at 1 because the hero has already moved. Bullets drift at a constant pace, while
        // the other moving bodies close 5% of their distance to the hero, which packs the cells
        // tighter from frame to frame.
        for (int i = 1; i < static_cast<int>(bodies.size()); ++i) {
            Body& body = bodies[i];
            if (body.isStatic) {
                continue;
            }
            const glm::vec2 toHero = bodies[hero].position - body.position;
            body.position += body.layer == HeroBullet ? glm::vec2(0.3f, -0.2f) : toHero * 0.05f;
        }
        Step();
        ASSERT_EQ(Found(), BruteForce()) << "frame " << frame;
        // Two empty sets would also be equal, so the frame must have real pairs.
        ASSERT_GT(grid.Pairs().Count(), 0);
    }
    // Shows that the swarm really did outgrow 64 in one cell, in bodies or in pairs; without it
    // the growth might go untested.
    int largest = 0;
    for (const SAPChunk& chunk : grid.Chunks()) {
        largest = std::max({largest, chunk.Length(), chunk.PairLength()});
    }
    // More than a cell of 64 fixed slots would hold.
    EXPECT_GT(largest, 64);
}

// Three couples stand far apart as entities 0-1, 2-3 and 4-5. All three touch or overlap, yet only
// the first may pair. Its centres are 0.2 apart with half sizes of 0.1 each, so the edges just
// meet.
TEST_F(BroadphaseTest, PairsFollowTheLayersAndStaticFlags) {
    // Edges that only touch still pair.
    Add(Monster, glm::vec2(0.25f, 0.25f), glm::vec2(0.1f));
    Add(Monster, glm::vec2(0.45f, 0.25f), glm::vec2(0.1f));
    // Overlapping statics never pair.
    Add(Bounds, glm::vec2(3.5f, 3.5f), glm::vec2(0.3f), true);
    Add(Bounds, glm::vec2(3.6f, 3.5f), glm::vec2(0.3f), true);
    // Hero and hero bullet neither collide nor trigger.
    Add(Hero, glm::vec2(-3.5f, 3.5f), glm::vec2(0.3f));
    Add(HeroBullet, glm::vec2(-3.5f, 3.5f), glm::vec2(0.3f));
    Step();
    EXPECT_EQ(Found(), (std::set<std::pair<int, int>>{{0, 1}}));
}

TEST_F(BroadphaseTest, BodiesSharingCellsPairOnce) {
    // Both straddle the same four cells; each cell may sort them its own way.
    Add(Monster, glm::vec2(1.0f, 1.0f), glm::vec2(0.4f, 0.2f));
    // The first box is wider in x and this one in y. Both cross the corner at (1, 1), so the pair
    // turns up in four cells and must be merged into one.
    Add(Monster, glm::vec2(1.05f, 0.95f), glm::vec2(0.2f, 0.4f));
    Step();
    EXPECT_EQ(grid.Pairs().Count(), 1);
    EXPECT_EQ(EntriesOf(0), 4);
}

TEST_F(BroadphaseTest, BodyWhoseEntriesDisagreeStillPairsOnceWhereItsEntriesPair) {
    // Over four cells; made first, so the lower cell row comes first in the merge.
    const int bound = Add(Bounds, glm::vec2(1.0f, 0.9f), glm::vec2(0.5f, 0.6f), true);
    // The box spans y 1.2 to 1.6, so it lies in the upper row only, while the bound spans 0.3 to
    // 1.5 and lies in both rows.
    const int body = Add(Monster, glm::vec2(1.0f, 1.4f), glm::vec2(0.2f));
    Step();
    EXPECT_EQ(Found(), (std::set<std::pair<int, int>>{{bound, body}}));

    // Static from now on and reaching down: its new entries in the lower row are static and pair
    // with nothing there, while its kept upper entries are still moving ones and pair.
    bodies[body].isStatic = true;
    // The box now spans y 0.9 to 1.3: the two upper cells are kept and two lower ones are added.
    bodies[body].position = glm::vec2(1.0f, 1.1f);
    Step();
    EXPECT_EQ(EntriesOf(body), 4);
    EXPECT_EQ(Found(), (std::set<std::pair<int, int>>{{bound, body}}));
}

// The bodies stand at x 0.5 to 0.599 with half size 0.05, all in one cell. The outermost two are
// 0.099 apart, under the 0.1 they need to overlap, so all 100 pair with each other: 4950 pairs.
TEST_F(BroadphaseTest, CrowdGrowsTheCellInsteadOfDroppingBodiesOrPairs) {
    for (int i = 0; i < 100; ++i) {
        Add(Monster, glm::vec2(0.5f + 0.001f * static_cast<float>(i), 0.5f), glm::vec2(0.05f));
    }
    Step();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(EntriesOf(i), 1);
    }
    EXPECT_EQ(grid.Pairs().Count(), 100 * 99 / 2);
}

TEST_F(BroadphaseTest, BodyOutsideTheBoundsLeavesEveryCellAndComesBackIntoAll) {
    const int far = Add(Monster, glm::vec2(1.0f, 1.0f), glm::vec2(0.4f));
    Add(Monster, glm::vec2(1.2f, 1.0f), glm::vec2(0.4f));
    Step();
    EXPECT_EQ(grid.Pairs().Count(), 1);

    // Only the bounds move; the bodies stand still and must still be taken out of their cells.
    BroadphaseHelper::WorldBounds = AABBStruct(glm::vec2(9.0f, 16.0f), glm::vec2(100.0f, 0.0f), 0.0f);
    Step();
    EXPECT_TRUE(bodies[far].ref.IsOutOfBounds);
    EXPECT_EQ(EntriesOf(far), 0);
    EXPECT_EQ(grid.Pairs().Count(), 0);

    // The body must come back into all four cells around (1, 1), even though its own box never
    // changed.
    BroadphaseHelper::WorldBounds = AABBStruct(glm::vec2(9.0f, 16.0f), glm::vec2(0.0f), 0.0f);
    Step();
    EXPECT_FALSE(bodies[far].ref.IsOutOfBounds);
    EXPECT_EQ(EntriesOf(far), 4);
    EXPECT_EQ(grid.Pairs().Count(), 1);
}

TEST_F(BroadphaseTest, StillBodyIsReplacedWhenTheCameraShiftsTheCells) {
    const int body = Add(Monster, glm::vec2(0.9f, 0.5f), glm::vec2(0.05f));
    const int before = grid.Chunks()[bodies[body].ref.Chunks[0]].Id;
    // Relative to a centre of -0.2 the body at 0.9 lies at 1.1, which is cell 1 instead of cell 0,
    // without having moved.
    BroadphaseHelper::WorldBounds = AABBStruct(glm::vec2(9.0f, 16.0f), glm::vec2(-0.2f, 0.0f), 0.0f);
    Step();
    ASSERT_EQ(bodies[body].ref.Chunks.size(), 1u);
    EXPECT_NE(grid.Chunks()[bodies[body].ref.Chunks[0]].Id, before);
    EXPECT_EQ(EntriesOf(body), 1);
}

// Equal hashes do not prove equal cells. The stored hash is set to the one the new position gives,
// so a comparison of hashes alone would leave the body in its old cell.
TEST_F(BroadphaseTest, EqualHashOfOtherCellsStillMovesTheBody) {
    const int body = Add(Monster, glm::vec2(0.5f, 0.5f), glm::vec2(0.1f));
    bodies[body].position = glm::vec2(3.5f, 3.5f);
    AABB moved;
    moved.Update(bodies[body].size, bodies[body].position, glm::vec2(0.0f), 0.0f, false);
    // As if the new cell set hashed like the old one.
    bodies[body].ref.ChunksHash = BroadphaseHelper::CalculateChunksHash(moved);
    Step();
    ASSERT_EQ(bodies[body].ref.Chunks.size(), 1u);
    EXPECT_EQ(grid.Chunks()[bodies[body].ref.Chunks[0]].Id, BroadphaseHelper::GetChunks(moved)[0]);
    EXPECT_EQ(EntriesOf(body), 1);
}

// A cell stays dirty as long as it holds a moving body. When the last one leaves, the cell needs
// one more pass to drop the old pair, and only then is the flag cleared.
TEST_F(BroadphaseTest, ChunkLeftWithStaticsIsComputedOnceMoreThenSkipped) {
    Add(Bounds, glm::vec2(0.5f, 0.5f), glm::vec2(0.1f), true);
    const int mover = Add(Monster, glm::vec2(0.5f, 0.5f), glm::vec2(0.1f));
    Step();
    // The pointer is read again after the next Step, so the test relies on chunks keeping their
    // address.
    const SAPChunk* chunk = grid.FindChunk(grid.Chunks()[bodies[0].ref.Chunks[0]].Id);
    ASSERT_NE(chunk, nullptr);
    EXPECT_TRUE(chunk->IsDirty);
    EXPECT_EQ(chunk->PairLength(), 1);

    bodies[mover].position = glm::vec2(5.5f, 5.5f);
    Step();
    EXPECT_FALSE(chunk->IsDirty);
    EXPECT_EQ(chunk->DynamicCounter, 0);
    EXPECT_EQ(chunk->PairLength(), 0);
    EXPECT_EQ(chunk->Length(), 1);
}

TEST_F(BroadphaseTest, EmptyChunkGivesNoPairsAndSortsOnX) {
    SAPChunk& chunk = grid.GetOrCreateChunk(7);
    // Set to the other axis beforehand, so that the reset to x can be seen.
    chunk.SortAxis = 1;
    grid.CalculatePairs(chunk);
    EXPECT_EQ(chunk.PairLength(), 0);
    EXPECT_EQ(chunk.SortAxis, 0);
}

// The bodies share x 0.5 and spread over y 0.1 to 0.9 inside one cell, so sorting on y separates
// them better.
TEST_F(BroadphaseTest, SortAxisFollowsTheWiderSpread) {
    for (int i = 0; i < 5; ++i) {
        Add(Monster, glm::vec2(0.5f, 0.1f + 0.2f * static_cast<float>(i)), glm::vec2(0.05f));
    }
    Step();
    EXPECT_EQ(grid.Chunks()[bodies[0].ref.Chunks[0]].SortAxis, 1);
}

TEST(BroadphaseBox, ShapesGiveTheirBoxes) {
    AABB circle;
    circle.Update(glm::vec2(1.0f, 0.5f), glm::vec2(2.0f, 3.0f), glm::vec2(0.0f), 0.0f, false);
    EXPECT_FLOAT_EQ(circle.Max.x - circle.Min.x, 2.0f);
    EXPECT_FLOAT_EQ(circle.Max.y - circle.Min.y, 1.0f);

    // A quarter turn swaps the extents and turns the offset clockwise.
    AABB turned;
    // Half extents (2, 1) become (1, 2) and the offset (1, 0) becomes (0, -1), so y runs from -1 -
    // 2 = -3 to -1 + 2 = 1.
    turned.Update(glm::vec2(2.0f, 1.0f), glm::vec2(0.0f), glm::vec2(1.0f, 0.0f), 1.5707964f, false);
    EXPECT_NEAR(turned.Min.x, -1.0f, 1e-5f);
    EXPECT_NEAR(turned.Max.x, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.Min.y, -3.0f, 1e-5f);
    EXPECT_NEAR(turned.Max.y, 1.0f, 1e-5f);
}

TEST(BroadphaseCells, IdsAreRelativeToTheBoundsCentreAndWrap) {
    // There is no fixture here, so the shared bounds are set by hand instead of being left as an
    // earlier test had them.
    BroadphaseHelper::WorldBounds = AABBStruct(glm::vec2(5.0f, 10.0f), glm::vec2(0.0f), 0.0f);
    AABB box;
    box.Min = glm::vec2(-0.5f, 0.0f);
    box.Max = glm::vec2(1.0f, 0.5f);
    // x from -1 to 1 (the edge on 1.0 reaches the cell beyond), y 0.
    EXPECT_EQ(BroadphaseHelper::GetChunks(box),
              (std::vector<int>{static_cast<int>(0xFFFF0000u), 0x00000000, 0x00010000}));

    // An id holds x in the upper 16 bits and y in the lower. 32768 does not fit a signed 16-bit
    // number and wraps to 0x8000, and -1.5 floors to -2, which is 0xFFFE.
    box.Min = glm::vec2(32768.5f, -1.5f);
    box.Max = glm::vec2(32768.5f, -1.5f);
    EXPECT_EQ(BroadphaseHelper::GetChunks(box), (std::vector<int>{static_cast<int>(0x8000FFFEu)}));

    // Boxes far beyond any battle and broken numbers stay defined.
    box.Min = glm::vec2(-3e38f, 0.0f);
    box.Max = glm::vec2(-3e38f, 0.0f);
    EXPECT_EQ(BroadphaseHelper::GetChunks(box).size(), 1u);
    box.Min.x = std::nanf("");
    EXPECT_TRUE(BroadphaseHelper::GetChunks(box).empty());

    int counter = 0;
    // 20 columns by 10 rows make 200 ids, more than the 64 slots, so the buffer has to grow. The
    // counter tells how many entries are in use, as the buffer may be longer.
    std::vector<int> cached(64);
    box.Min = glm::vec2(0.0f);
    box.Max = glm::vec2(19.5f, 9.5f);
    BroadphaseHelper::CalculateChunks(box, cached, counter);
    EXPECT_EQ(counter, 200);
    EXPECT_GE(cached.size(), 200u);
}

} // namespace
