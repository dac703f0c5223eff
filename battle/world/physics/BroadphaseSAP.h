#pragma once

#include "shell/math/AABB.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace BroadPhasePhysic2D {
class BroadphaseSAP;
}

namespace GameComponents::Physic2D {

// A body's membership of the grid: its box and the cells that hold it.
struct BroadphaseRefComponent {
    // Indices of the grid's chunks, in cell order.
    std::vector<int> Chunks;
    int ChunksHash = 0;
    // Index of the body's box in the grid's box store; -1 when none.
    int AABB = -1;
    int Entity = -1;
    bool IsOutOfBounds = false;
    // The grid that holds the body; cleared when the grid goes first.
    BroadPhasePhysic2D::BroadphaseSAP* grid = nullptr;

    // Takes the body out of every cell and gives its box back.
    static void Reset(BroadphaseRefComponent& slot);
};

} // namespace GameComponents::Physic2D

namespace BroadPhasePhysic2D {

struct BroadphaseAABB {
    // -1 marks a freed slot awaiting compaction.
    int Entity = -1;
    int Layer = 0;
    bool IsStatic = false;
    // Index in the grid's box store; -1 in a freed slot.
    int AABB = -1;
};

// Unordered: (a, b) equals (b, a).
class BroadphasePair {
public:
    BroadphasePair() = default;
    BroadphasePair(int entityA, int entityB) : entityA_(entityA), entityB_(entityB) {}
    int EntityA() const { return entityA_; }
    int EntityB() const { return entityB_; }
    bool operator==(const BroadphasePair& other) const { return Key() == other.Key(); }
    // The same for both orders.
    std::uint64_t Key() const {
        const auto lo = static_cast<std::uint32_t>(entityA_ < entityB_ ? entityA_ : entityB_);
        const auto hi = static_cast<std::uint32_t>(entityA_ < entityB_ ? entityB_ : entityA_);
        return (static_cast<std::uint64_t>(lo) << 32) | hi;
    }

private:
    int entityA_ = -1;
    int entityB_ = -1;
};

// One cell. Items and pairs start with room for a few (most cells hold a handful of bodies, and
// small cells keep the grid's memory close together) and grow with a crowd.
struct SAPChunk {
    static constexpr int InitialCapacity = 8;

    explicit SAPChunk(int id);
    int Length() const { return static_cast<int>(Items.size()); }
    int PairLength() const { return static_cast<int>(Pairs.size()); }

    int Id;
    // Lowest freed slot not yet compacted; INT_MAX when none.
    int FreeIndex = INT_MAX;
    std::vector<BroadphaseAABB> Items;
    // The cell's pairs of its last computation.
    std::vector<BroadphasePair> Pairs;
    // 0 = x, 1 = y: the axis of the next sort.
    int SortAxis = 0;
    int DynamicCounter = 0;
    bool IsDirty = true;
};

// Pairs of one frame in the order they were first found; a pair met again in either order is not
// added twice, and the orientation found first stays.
class PairSet {
public:
    bool Add(const BroadphasePair& pair);
    // For pairs known to be met only once: skips the lookup.
    void AddUnique(const BroadphasePair& pair) { AddUniqueIf(pair, true); }
    // The pair is written either way and counted when take is true, so the caller need not branch.
    void AddUniqueIf(const BroadphasePair& pair, bool take) {
        if (pairs_.size() <= count_) {
            pairs_.resize(std::max<std::size_t>(pairs_.size() * 2, 1024));
        }
        pairs_[count_] = pair;
        count_ += static_cast<std::size_t>(take);
    }
    bool Contains(const BroadphasePair& pair) const;
    void Clear();
    int Count() const { return static_cast<int>(count_); }
    std::span<const BroadphasePair> Items() const { return {pairs_.data(), count_}; }

private:
    static constexpr std::uint64_t Empty = ~0ull;
    void Grow();
    std::size_t SlotOf(std::uint64_t key) const;
    // The first count_ are the set's pairs.
    std::vector<BroadphasePair> pairs_;
    std::size_t count_ = 0;
    std::vector<std::uint64_t> table_;
    std::vector<std::uint32_t> used_;
};

// Cells in the rectangle [x0, x1] x [y0, y1] of cell indices relative to a centre.
struct CellRange {
    std::int64_t x0 = 0;
    std::int64_t x1 = -1;
    std::int64_t y0 = 0;
    std::int64_t y1 = -1;
    std::int64_t Count() const { return x1 < x0 || y1 < y0 ? 0 : (x1 - x0 + 1) * (y1 - y0 + 1); }
};

struct BroadphaseHelper {
    static constexpr float ChunkSize = 1.0f;
    // Replaced every late frame by the camera: 1.5 x its view around its position.
    static inline AABBStruct WorldBounds{glm::vec2(5.0f, 10.0f), glm::vec2(0.0f), 0.0f};

    // Id of the cell (ix, iy): ix in the high half, iy in the low half, both 16 bits.
    static int ChunkId(std::int64_t ix, std::int64_t iy);
    static CellRange Cells(const AABB& aabb);
    // Ids of the cells the box covers, x ascending then y ascending.
    static std::vector<int> GetChunks(const AABB& aabb);
    // Writes the ids into the scratch (grown by doubling, never shrunk) and counts them; also gives
    // the cells it counted, for the caller to remember.
    static CellRange CalculateChunks(const AABB& aabb, std::vector<int>& cached, int& counter);
    static int CaclulaterChunksWithCached(const std::vector<int>& cached, int counter);
    static int CalculateChunksHash(const AABB& aabb);
    // False when the chunk held no entry of the entity.
    static bool RemoveFormChunk(SAPChunk& chunk, int entity);
    static void BuildChunks(SAPChunk& chunk);
};

// The grid of sort-and-sweep cells.
class BroadphaseSAP {
private:
    // The cells of a body's last placement. A placement whose indices do not fit 16 bits (whose ids
    // wrap) is kept as Unplaceable, which no cell range equals, so such a body is placed the exact
    // way every frame.
    struct CellSpan {
        std::int16_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    };
    static constexpr CellSpan Unplaceable{INT16_MAX, INT16_MIN, INT16_MAX, INT16_MIN};
    // A body's box beside its last placement: the pair pass reads both of each cell entry at once.
    struct alignas(32) Body {
        AABB box;
        CellSpan cells;
        // Whether the cells that report its pairs are known without a look-up (see UpdateExact).
        bool exact = false;
        bool agrees = false;
    };
    // Per body: the layer and static flag of its entries, whether they differ among its entries
    // (a body's flags are taken when an entry is written), and how many entries it has.
    struct Entries {
        int layer = 0;
        bool isStatic = false;
        bool mixed = false;
        int count = 0;
    };

public:
    // The eight cells round a cell, as (dx, dy).
    static constexpr int Neighbour[8][2] = {{-1, 0},  {1, 0},  {0, -1}, {0, 1},
                                            {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

    BroadphaseSAP() = default;
    BroadphaseSAP(const BroadphaseSAP&) = delete;
    BroadphaseSAP& operator=(const BroadphaseSAP&) = delete;

    SAPChunk& GetOrCreateChunk(int chunkId) { return chunks_[GetOrCreateChunkIndex(chunkId)]; }
    int GetOrCreateChunkIndex(int chunkId);
    // Null when no body ever touched that cell.
    const SAPChunk* FindChunk(int chunkId) const;
    // In the order they were made.
    const std::deque<SAPChunk>& Chunks() const { return chunks_; }
    SAPChunk& ChunkAt(int index) { return chunks_[index]; }

    // The entity's box (its index is the entity, 0 or more), so placing the bodies in id order reads
    // the boxes in memory order.
    int NewBox(int entity, glm::vec2 size, glm::vec2 position, glm::vec2 offset, float rotation, bool flipX);
    void ReleaseBox(int box);
    AABB& Box(int box) { return bodies_[box].box; }
    const AABB& Box(int box) const { return bodies_[box].box; }

    // Enters a new body into every cell its box covers, whatever the world bounds.
    void Enter(GameComponents::Physic2D::BroadphaseRefComponent& ref, int entity, int layer, bool isStatic,
               int box);
    // Re-places a known body after its box was updated: out of the grid while its box lies outside the
    // world bounds, moved between cells when its cell set changed, left alone when it did not.
    void Place(GameComponents::Physic2D::BroadphaseRefComponent& ref, int layer, bool isStatic) {
        if (!Settle(ref.AABB)) {
            Move(ref, layer, isStatic);
        }
    }
    // The part of placing that needs only the box: true when its body stays outside the bounds or
    // in the cells it was in, which is most bodies most frames; false when it must Move.
    bool Settle(int box) {
        if (!BroadphaseHelper::WorldBounds.Overlap(bodies_[box].box)) {
            return !Placed(box);
        }
        return SettleInBounds(box);
    }
    // Placing every body in two walks: the first updates each box and screens it, the second settles
    // or moves only the screened ones. Most bodies of a big crowd are outside the bounds and stay
    // so; the first walk passes them by without a branch on where they are.
    class Screening {
    public:
        // Stores the body's new box and keeps the body for the second walk when the box lies in the
        // bounds or the body is in the cells.
        void Keep(int box, const AABB& updated) {
            bodies_[box].box = updated;
            const bool inside = !(updated.Max.x < bounds_.Min.x) & !(updated.Min.x > bounds_.Max.x) &
                                !(updated.Max.y < bounds_.Min.y) & !(updated.Min.y > bounds_.Max.y);
            const bool placed = (placed_[box >> 6] >> (box & 63) & 1) != 0;
            kept_[count_] = box;
            count_ += static_cast<int>(inside | placed);
        }

    private:
        friend class BroadphaseSAP;
        AABBStruct bounds_;
        Body* bodies_ = nullptr;
        const std::uint64_t* placed_ = nullptr;
        int* kept_ = nullptr;
        int count_ = 0;
    };
    Screening BeginScreening();
    // The boxes kept, in the order they were screened; valid until the next screening.
    std::span<const int> Screened(const Screening& screening) const {
        return {screened_.data(), static_cast<std::size_t>(screening.count_)};
    }
    void Move(GameComponents::Physic2D::BroadphaseRefComponent& ref, int layer, bool isStatic);
    // Asks the cache for what moving the body will read: its cells and its entries' record.
    void Prefetch(const GameComponents::Physic2D::BroadphaseRefComponent& ref) const;
    // Takes the body out of its cells and releases its box.
    void Leave(GameComponents::Physic2D::BroadphaseRefComponent& ref);

    // Rebuilds the frame's pair set from every cell.
    void CalculatePair();
    void CalculatePairs(SAPChunk& chunk);
    void ClearPairs() { pairs_.Clear(); }
    const PairSet& Pairs() const { return pairs_; }

private:
    struct SweepItem {
        float lo, hi, otherLo, otherHi;
        std::uint32_t mask, with;
        int entity;
        int item;
        bool isStatic;
        // Which sides of the cell the body's cells reach past (see Spill), Exact and Agrees.
        std::uint8_t spill;
    };
    static constexpr std::uint8_t Exact = 0x10;
    static constexpr std::uint8_t Agrees = 0x20;
    // A candidate of a sweep, with the spill bits its two entries share.
    struct Found {
        int a, b;
        unsigned shared;
    };

    // Computes the chunk's pairs, adding them to the frame's set when one is given (with the chunk's
    // index).
    void Sweep(SAPChunk& chunk, int index, PairSet* frame);
    unsigned EarlierNeighbours(int index, int ix, int iy) const;
    void UpdateExact(int box);
    void WriteEntry(int chunkIndex, int entity, int layer, bool isStatic, int box);
    void Free(int chunkIndex, int entity);
    // Chunks that may need work in the next pair pass; the others are skipped without being read.
    void MarkActive(int chunkIndex) { active_[chunkIndex >> 6] |= 1ull << (chunkIndex & 63); }
    // Whether the body's last placement covered exactly these cells.
    bool SameCells(int box, const CellRange& cells) const;
    bool SettleInBounds(int box);
    void RememberCells(int box, const CellRange& cells);
    static std::uint8_t Spill(const CellSpan& cells, int ix, int iy);
    // Whether the span holds cells (not Unplaceable nor empty).
    static bool Holds(const CellSpan& cells) { return cells.x0 <= cells.x1 && cells.y0 <= cells.y1; }
    void MoveNear(GameComponents::Physic2D::BroadphaseRefComponent& ref, const CellSpan& old,
                  const CellSpan& now, int layer, bool isStatic);
    // The slot of a cell near the bounds centre in near_, or -1.
    static int NearSlot(int chunkId);
    void UpdateLayerTable();

    // A deque, so a chunk stays where it is while others are made.
    std::deque<SAPChunk> chunks_;
    // Open addressing from cell id to chunk index; -1 marks an empty slot.
    std::vector<int> idKeys_;
    std::vector<int> idValues_;
    // Chunk index by cell for the cells round the bounds centre, where the bodies in bounds are (the
    // cells are counted from it); -1 where no chunk was made yet. The others go through the table.
    static constexpr int NearCells = 64;
    std::vector<int> near_ = std::vector<int>(NearCells * NearCells, -1);
    std::vector<std::uint64_t> active_;
    // Whether the box's body is in the grid's cells: out of bounds or released, it is not.
    bool Placed(int box) const { return (placed_[box >> 6] >> (box & 63) & 1) != 0; }
    void SetPlaced(int box, bool placed);

    // Per box, indexed by its entity: the box and its last placement, and a bit for whether it holds.
    std::vector<Body> bodies_;
    std::vector<Entries> entries_;
    std::vector<std::uint64_t> placed_;
    std::vector<int> screened_;
    PairSet pairs_;
    std::vector<SweepItem> sweep_;
    std::vector<Found> found_;
    std::vector<BroadphaseAABB> sortedItems_;
    std::vector<int> oldChunks_;
    std::vector<int> newChunks_;
    // This grid's own scratch of cell ids, so placing needs no lock.
    std::vector<int> ChunkCached = std::vector<int>(64);
    // Per layer index, the layers it triggers or collides with.
    std::uint32_t interacts_[32] = {};
};

} // namespace BroadPhasePhysic2D
