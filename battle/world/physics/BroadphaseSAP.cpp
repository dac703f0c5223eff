#include "battle/world/physics/BroadphaseSAP.h"

#include "battle/world/physics/GameCollision.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace BroadPhasePhysic2D {

namespace {

// Cell indices beyond this are far outside any battle; the clamp keeps the integer maths defined.
constexpr double MaxCellIndex = 1e12;
// Ids repeat every 65536 cells, so no axis covers more distinct ones.
constexpr std::int64_t MaxCellsPerAxis = 65536;

std::int64_t CellIndex(float offset) {
    const double cell = std::floor(static_cast<double>(offset / BroadphaseHelper::ChunkSize));
    return static_cast<std::int64_t>(std::clamp(cell, -MaxCellIndex, MaxCellIndex));
}

glm::vec2 BoundsCentre() {
    const AABBStruct& b = BroadphaseHelper::WorldBounds;
    return {(b.Min.x + b.Max.x) / 2.0f, (b.Min.y + b.Max.y) / 2.0f};
}

template <typename Fn> void ForEachCell(const CellRange& cells, Fn&& fn) {
    if (cells.Count() == 0) {
        return;
    }
    const std::int64_t nx = std::min(cells.x1 - cells.x0 + 1, MaxCellsPerAxis);
    const std::int64_t ny = std::min(cells.y1 - cells.y0 + 1, MaxCellsPerAxis);
    for (std::int64_t ix = cells.x0; ix < cells.x0 + nx; ++ix) {
        for (std::int64_t iy = cells.y0; iy < cells.y0 + ny; ++iy) {
            fn(BroadphaseHelper::ChunkId(ix, iy));
        }
    }
}

int HashIds(const int* ids, int counter) {
    std::uint32_t h = 2166136261u;
    for (int i = 0; i < counter; ++i) {
        h = (h ^ static_cast<std::uint32_t>(ids[i])) * 16777619u;
    }
    return static_cast<int>(h);
}

} // namespace

SAPChunk::SAPChunk(int id) : Id(id) {
    Items.reserve(InitialCapacity);
    Pairs.reserve(InitialCapacity);
}

std::size_t PairSet::SlotOf(std::uint64_t key) const {
    std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 32) & (table_.size() - 1);
}

bool PairSet::Add(const BroadphasePair& pair) {
    if ((used_.size() + 1) * 2 > table_.size()) {
        Grow();
    }
    const std::uint64_t key = pair.Key();
    std::size_t slot = SlotOf(key);
    while (table_[slot] != Empty) {
        if (table_[slot] == key) {
            return false;
        }
        slot = (slot + 1) & (table_.size() - 1);
    }
    table_[slot] = key;
    used_.push_back(static_cast<std::uint32_t>(slot));
    AddUniqueIf(pair, true);
    return true;
}

bool PairSet::Contains(const BroadphasePair& pair) const {
    const std::uint64_t key = pair.Key();
    if (!table_.empty()) {
        for (std::size_t slot = SlotOf(key); table_[slot] != Empty; slot = (slot + 1) & (table_.size() - 1)) {
            if (table_[slot] == key) {
                return true;
            }
        }
    }
    // Pairs added without the lookup are not in the table.
    return std::find(pairs_.begin(), pairs_.begin() + count_, pair) != pairs_.begin() + count_;
}

void PairSet::Grow() {
    std::vector<std::uint64_t> keys;
    keys.reserve(used_.size());
    for (std::uint32_t slot : used_) {
        keys.push_back(table_[slot]);
    }
    table_.assign(std::max<std::size_t>(table_.size() * 2, 1024), Empty);
    used_.clear();
    for (std::uint64_t key : keys) {
        std::size_t slot = SlotOf(key);
        while (table_[slot] != Empty) {
            slot = (slot + 1) & (table_.size() - 1);
        }
        table_[slot] = key;
        used_.push_back(static_cast<std::uint32_t>(slot));
    }
}

void PairSet::Clear() {
    for (std::uint32_t slot : used_) {
        table_[slot] = Empty;
    }
    used_.clear();
    count_ = 0;
}

int BroadphaseHelper::ChunkId(std::int64_t ix, std::int64_t iy) {
    const auto ux = static_cast<std::uint32_t>(ix & 0xFFFF);
    const auto uy = static_cast<std::uint32_t>(iy & 0xFFFF);
    return static_cast<int>((ux << 16) | uy);
}

CellRange BroadphaseHelper::Cells(const AABB& aabb) {
    if (!std::isfinite(aabb.Min.x) || !std::isfinite(aabb.Min.y) || !std::isfinite(aabb.Max.x) ||
        !std::isfinite(aabb.Max.y)) {
        return CellRange{};
    }
    const glm::vec2 c = BoundsCentre();
    return CellRange{CellIndex(aabb.Min.x - c.x), CellIndex(aabb.Max.x - c.x), CellIndex(aabb.Min.y - c.y),
                     CellIndex(aabb.Max.y - c.y)};
}

std::vector<int> BroadphaseHelper::GetChunks(const AABB& aabb) {
    std::vector<int> ids;
    ForEachCell(Cells(aabb), [&](int id) { ids.push_back(id); });
    return ids;
}

namespace {
void WriteCells(const CellRange& cells, std::vector<int>& cached, int& counter) {
    counter = 0;
    ForEachCell(cells, [&](int id) {
        if (counter == static_cast<int>(cached.size())) {
            cached.resize(std::max<std::size_t>(cached.size() * 2, 64));
        }
        cached[counter++] = id;
    });
}
} // namespace

CellRange BroadphaseHelper::CalculateChunks(const AABB& aabb, std::vector<int>& cached, int& counter) {
    const CellRange cells = Cells(aabb);
    WriteCells(cells, cached, counter);
    return cells;
}

int BroadphaseHelper::CaclulaterChunksWithCached(const std::vector<int>& cached, int counter) {
    return HashIds(cached.data(), counter);
}

int BroadphaseHelper::CalculateChunksHash(const AABB& aabb) {
    std::vector<int> cached;
    int counter = 0;
    CalculateChunks(aabb, cached, counter);
    return CaclulaterChunksWithCached(cached, counter);
}

bool BroadphaseHelper::RemoveFormChunk(SAPChunk& chunk, int entity) {
    for (int i = 0; i < chunk.Length(); ++i) {
        BroadphaseAABB& item = chunk.Items[i];
        if (item.Entity != entity) {
            continue;
        }
        if (!item.IsStatic) {
            --chunk.DynamicCounter;
        }
        item.Entity = -1;
        item.AABB = -1;
        chunk.FreeIndex = std::min(chunk.FreeIndex, i);
        return true;
    }
    return false;
}

void BroadphaseHelper::BuildChunks(SAPChunk& chunk) {
    if (chunk.FreeIndex >= chunk.Length()) {
        return;
    }
    const auto first = chunk.Items.begin() + chunk.FreeIndex;
    chunk.Items.erase(std::remove_if(first, chunk.Items.end(),
                                     [](const BroadphaseAABB& item) { return item.Entity == -1; }),
                      chunk.Items.end());
    chunk.FreeIndex = INT_MAX;
}

namespace {
std::size_t IdSlot(int id, std::size_t capacity) {
    return static_cast<std::size_t>((static_cast<std::uint32_t>(id) * 2654435761u) >> 8) & (capacity - 1);
}
} // namespace

int BroadphaseSAP::NearSlot(int chunkId) {
    const int ix = static_cast<std::int16_t>(static_cast<std::uint32_t>(chunkId) >> 16) + NearCells / 2;
    const int iy = static_cast<std::int16_t>(static_cast<std::uint32_t>(chunkId) & 0xFFFF) + NearCells / 2;
    return ix >= 0 && ix < NearCells && iy >= 0 && iy < NearCells ? ix * NearCells + iy : -1;
}

int BroadphaseSAP::GetOrCreateChunkIndex(int chunkId) {
    const int near = NearSlot(chunkId);
    if (near >= 0 && near_[near] >= 0) {
        return near_[near];
    }
    if ((chunks_.size() + 1) * 2 > idKeys_.size()) {
        const std::size_t capacity = std::max<std::size_t>(idKeys_.size() * 2, 1024);
        idKeys_.assign(capacity, 0);
        idValues_.assign(capacity, -1);
        for (int i = 0; i < static_cast<int>(chunks_.size()); ++i) {
            std::size_t slot = IdSlot(chunks_[i].Id, capacity);
            while (idValues_[slot] >= 0) {
                slot = (slot + 1) & (capacity - 1);
            }
            idKeys_[slot] = chunks_[i].Id;
            idValues_[slot] = i;
        }
    }
    std::size_t slot = IdSlot(chunkId, idKeys_.size());
    while (idValues_[slot] >= 0) {
        if (idKeys_[slot] == chunkId) {
            return idValues_[slot];
        }
        slot = (slot + 1) & (idKeys_.size() - 1);
    }
    const int index = static_cast<int>(chunks_.size());
    chunks_.emplace_back(chunkId);
    idKeys_[slot] = chunkId;
    idValues_[slot] = index;
    if (near >= 0) {
        near_[near] = index;
    }
    if (active_.size() * 64 <= static_cast<std::size_t>(index)) {
        active_.push_back(0);
    }
    MarkActive(index);
    return index;
}

const SAPChunk* BroadphaseSAP::FindChunk(int chunkId) const {
    if (idKeys_.empty()) {
        return nullptr;
    }
    for (std::size_t slot = IdSlot(chunkId, idKeys_.size()); idValues_[slot] >= 0;
         slot = (slot + 1) & (idKeys_.size() - 1)) {
        if (idKeys_[slot] == chunkId) {
            return &chunks_[idValues_[slot]];
        }
    }
    return nullptr;
}

int BroadphaseSAP::NewBox(int entity, glm::vec2 size, glm::vec2 position, glm::vec2 offset, float rotation,
                          bool flipX) {
    const auto index = static_cast<std::size_t>(entity);
    if (index >= bodies_.size()) {
        bodies_.resize(index + 1);
        entries_.resize(index + 1);
        placed_.resize(index / 64 + 1, 0);
    }
    bodies_[index].cells = CellSpan{};
    bodies_[index].exact = false;
    bodies_[index].agrees = false;
    entries_[index] = Entries{};
    SetPlaced(entity, false);
    bodies_[index].box.Update(size, position, offset, rotation, flipX);
    return entity;
}

void BroadphaseSAP::ReleaseBox(int box) {
    if (box >= 0 && box < static_cast<int>(bodies_.size())) {
        SetPlaced(box, false);
    }
}

BroadphaseSAP::Screening BroadphaseSAP::BeginScreening() {
    screened_.resize(bodies_.size());
    Screening screening;
    screening.bounds_ = BroadphaseHelper::WorldBounds;
    screening.bodies_ = bodies_.data();
    screening.placed_ = placed_.data();
    screening.kept_ = screened_.data();
    return screening;
}

void BroadphaseSAP::SetPlaced(int box, bool placed) {
    const std::uint64_t bit = 1ull << (box & 63);
    placed_[box >> 6] = placed ? placed_[box >> 6] | bit : placed_[box >> 6] & ~bit;
}

void BroadphaseSAP::WriteEntry(int chunkIndex, int entity, int layer, bool isStatic, int box) {
    SAPChunk& chunk = chunks_[chunkIndex];
    chunk.Items.push_back(BroadphaseAABB{entity, layer, isStatic, box});
    if (!isStatic) {
        ++chunk.DynamicCounter;
    }
    MarkActive(chunkIndex);
    Entries& entries = entries_[box];
    if (entries.count == 0) {
        entries = Entries{layer, isStatic, false, 0};
    } else if (entries.layer != layer || entries.isStatic != isStatic) {
        entries.mixed = true;
    }
    ++entries.count;
    UpdateExact(box);
}

void BroadphaseSAP::Free(int chunkIndex, int entity) {
    if (BroadphaseHelper::RemoveFormChunk(chunks_[chunkIndex], entity)) {
        Entries& entries = entries_[entity];
        if (--entries.count == 0) {
            entries.mixed = false;
        }
        UpdateExact(entity);
    }
    MarkActive(chunkIndex);
}

// A body agrees when its entries agree (so every cell it shares with another finds their pair) and
// its cells are counted without wrapping; it is exact when besides its cells are at most two across
// and two high round the bounds centre. Two bodies that agree, one of them exact, share at most the
// exact one's cells: the neighbours Spill names, which are in near_.
void BroadphaseSAP::UpdateExact(int box) {
    const CellSpan& c = bodies_[box].cells;
    constexpr int lo = -NearCells / 2;
    constexpr int hi = NearCells / 2 - 1;
    bodies_[box].agrees = !entries_[box].mixed && Holds(c);
    bodies_[box].exact = bodies_[box].agrees && c.x1 - c.x0 <= 1 && c.y1 - c.y0 <= 1 && c.x0 >= lo &&
                         c.x1 <= hi && c.y0 >= lo && c.y1 <= hi;
}

void BroadphaseSAP::RememberCells(int box, const CellRange& cells) {
    const auto fits = [](std::int64_t index) { return index >= INT16_MIN && index <= INT16_MAX; };
    bodies_[box].cells =
        fits(cells.x0) && fits(cells.x1) && fits(cells.y0) && fits(cells.y1)
            ? CellSpan{static_cast<std::int16_t>(cells.x0), static_cast<std::int16_t>(cells.x1),
                       static_cast<std::int16_t>(cells.y0), static_cast<std::int16_t>(cells.y1)}
            : Unplaceable;
    SetPlaced(box, true);
    UpdateExact(box);
}

void BroadphaseSAP::Enter(GameComponents::Physic2D::BroadphaseRefComponent& ref, int entity, int layer,
                          bool isStatic, int box) {
    ref.Chunks.clear();
    ref.Entity = entity;
    ref.AABB = box;
    ref.IsOutOfBounds = false;
    ref.grid = this;
    int counter = 0;
    RememberCells(box, BroadphaseHelper::CalculateChunks(Box(box), ChunkCached, counter));
    ref.ChunksHash = BroadphaseHelper::CaclulaterChunksWithCached(ChunkCached, counter);
    for (int i = 0; i < counter; ++i) {
        ref.Chunks.push_back(GetOrCreateChunkIndex(ChunkCached[i]));
    }
    for (int chunk : ref.Chunks) {
        WriteEntry(chunk, entity, layer, isStatic, box);
    }
}

bool BroadphaseSAP::SameCells(int box, const CellRange& cells) const {
    // Ids are a function of the cells counted from the centre, so equal cells are equal ids.
    const CellSpan& last = bodies_[box].cells;
    return Placed(box) && last.x0 == cells.x0 && last.x1 == cells.x1 && last.y0 == cells.y0 &&
           last.y1 == cells.y1;
}

namespace {
// floor for |v| < 2^30, where the float and its integer part convert exactly.
std::int32_t FloorCell(float v) {
    const auto i = static_cast<std::int32_t>(v);
    return i - static_cast<std::int32_t>(v < static_cast<float>(i));
}
} // namespace

bool BroadphaseSAP::SettleInBounds(int box) {
    // Most bodies stay in their cells from one frame to the next: compared before any id is counted,
    // on the cells' integer parts where they are small enough to take directly (Move counts the rest).
    if (!Placed(box)) {
        return false;
    }
    const Body& body = bodies_[box];
    const glm::vec2 c = BoundsCentre();
    const float x0 = (body.box.Min.x - c.x) / BroadphaseHelper::ChunkSize;
    const float x1 = (body.box.Max.x - c.x) / BroadphaseHelper::ChunkSize;
    const float y0 = (body.box.Min.y - c.y) / BroadphaseHelper::ChunkSize;
    const float y1 = (body.box.Max.y - c.y) / BroadphaseHelper::ChunkSize;
    constexpr float small = 1073741824.0f;
    if (!(std::fabs(x0) < small && std::fabs(x1) < small && std::fabs(y0) < small && std::fabs(y1) < small)) {
        return false;
    }
    const CellSpan& last = body.cells;
    return last.x0 == FloorCell(x0) && last.x1 == FloorCell(x1) && last.y0 == FloorCell(y0) &&
           last.y1 == FloorCell(y1);
}

void BroadphaseSAP::Move(GameComponents::Physic2D::BroadphaseRefComponent& ref, int layer, bool isStatic) {
    const AABB& box = Box(ref.AABB);
    if (!BroadphaseHelper::WorldBounds.Overlap(box)) {
        if (ref.IsOutOfBounds) {
            return;
        }
        for (int chunk : ref.Chunks) {
            Free(chunk, ref.Entity);
        }
        ref.Chunks.clear();
        ref.ChunksHash = BroadphaseHelper::CaclulaterChunksWithCached(ChunkCached, 0);
        ref.IsOutOfBounds = true;
        SetPlaced(ref.AABB, false);
        return;
    }
    ref.IsOutOfBounds = false;
    const CellRange cells = BroadphaseHelper::Cells(box);
    const bool same = SameCells(ref.AABB, cells);
    const bool wasPlaced = Placed(ref.AABB);
    const CellSpan old = bodies_[ref.AABB].cells;
    RememberCells(ref.AABB, cells);
    if (same) {
        return;
    }
    const CellSpan now = bodies_[ref.AABB].cells;
    if (wasPlaced && Holds(old) && Holds(now) &&
        ref.Chunks.size() == static_cast<std::size_t>(old.x1 - old.x0 + 1) * (old.y1 - old.y0 + 1)) {
        MoveNear(ref, old, now, layer, isStatic);
        return;
    }
    int counter = 0;
    WriteCells(cells, ChunkCached, counter);
    oldChunks_.assign(ref.Chunks.begin(), ref.Chunks.end());
    newChunks_.clear();
    for (int i = 0; i < counter; ++i) {
        const int id = ChunkCached[i];
        auto kept = std::find_if(oldChunks_.begin(), oldChunks_.end(),
                                 [&](int chunk) { return chunk >= 0 && chunks_[chunk].Id == id; });
        if (kept != oldChunks_.end()) {
            newChunks_.push_back(*kept);
            *kept = -1;
            continue;
        }
        const int chunk = GetOrCreateChunkIndex(id);
        WriteEntry(chunk, ref.Entity, layer, isStatic, ref.AABB);
        newChunks_.push_back(chunk);
    }
    for (int chunk : oldChunks_) {
        if (chunk >= 0) {
            Free(chunk, ref.Entity);
        }
    }
    ref.Chunks.swap(newChunks_);
    ref.ChunksHash = BroadphaseHelper::CaclulaterChunksWithCached(ChunkCached, counter);
}

// The ref lists its chunks in cell order, so the chunk of an old cell is found by its place in the
// old rectangle instead of by comparing ids. The same entries are written and freed, in the same
// order, as by the search.
void BroadphaseSAP::MoveNear(GameComponents::Physic2D::BroadphaseRefComponent& ref, const CellSpan& old,
                             const CellSpan& now, int layer, bool isStatic) {
    const auto inside = [](const CellSpan& span, int ix, int iy) {
        return ix >= span.x0 && ix <= span.x1 && iy >= span.y0 && iy <= span.y1;
    };
    const int oldRows = old.y1 - old.y0 + 1;
    newChunks_.clear();
    std::uint32_t hash = 2166136261u;
    for (int ix = now.x0; ix <= now.x1; ++ix) {
        for (int iy = now.y0; iy <= now.y1; ++iy) {
            const int id = BroadphaseHelper::ChunkId(ix, iy);
            hash = (hash ^ static_cast<std::uint32_t>(id)) * 16777619u;
            if (inside(old, ix, iy)) {
                newChunks_.push_back(ref.Chunks[(ix - old.x0) * oldRows + (iy - old.y0)]);
                continue;
            }
            const int chunk = GetOrCreateChunkIndex(id);
            WriteEntry(chunk, ref.Entity, layer, isStatic, ref.AABB);
            newChunks_.push_back(chunk);
        }
    }
    for (int ix = old.x0, k = 0; ix <= old.x1; ++ix) {
        for (int iy = old.y0; iy <= old.y1; ++iy, ++k) {
            if (!inside(now, ix, iy)) {
                Free(ref.Chunks[k], ref.Entity);
            }
        }
    }
    ref.Chunks.swap(newChunks_);
    ref.ChunksHash = static_cast<int>(hash);
}

void BroadphaseSAP::Prefetch(const GameComponents::Physic2D::BroadphaseRefComponent& ref) const {
    for (const int chunk : ref.Chunks) {
        __builtin_prefetch(&chunks_[chunk]);
    }
    if (ref.AABB >= 0) {
        __builtin_prefetch(&entries_[ref.AABB]);
    }
}

void BroadphaseSAP::Leave(GameComponents::Physic2D::BroadphaseRefComponent& ref) {
    for (int chunk : ref.Chunks) {
        Free(chunk, ref.Entity);
    }
    ref.Chunks.clear();
    ReleaseBox(ref.AABB);
    ref.AABB = -1;
    ref.Entity = -1;
    ref.grid = nullptr;
}

void BroadphaseSAP::UpdateLayerTable() {
    for (int a = 0; a < 32; ++a) {
        interacts_[a] = 0;
    }
    const GameCollision* collision = GameCollision::Instance();
    const int count = collision != nullptr ? std::min(collision->LayerCount(), 32) : 0;
    for (int a = 0; a < count; ++a) {
        for (int b = 0; b < count; ++b) {
            if (GameCollision::CheckTrigger(a, b) || GameCollision::CheckCollistion(a, b)) {
                interacts_[a] |= 1u << b;
            }
        }
    }
}

// Two bodies in one cell share exactly the cells both cover; when that is this cell alone, no other
// cell can report their pair and the set need not look it up. Each entry's bits tell which sides of
// this cell its body's cells reach past (left, right, below, above, in cell ids, which are what the
// cells are known by): the two share another cell exactly when both reach past the same side. A
// placement whose ids could wrap reaches past every side, which only costs a look-up.
std::uint8_t BroadphaseSAP::Spill(const CellSpan& cells, int ix, int iy) {
    if (!Holds(cells)) {
        return 0xF;
    }
    return static_cast<std::uint8_t>((cells.x0 < ix ? 1 : 0) | (cells.x1 > ix ? 2 : 0) |
                                     (cells.y0 < iy ? 4 : 0) | (cells.y1 > iy ? 8 : 0));
}

// Every cell two bodies share holds both and, their entries agreeing, finds their pair; the cells
// are merged in index order, so the pair belongs to the one of lowest index, which is this chunk
// when none of the neighbours on the sides both reach past has a lower one. For two bodies that
// agree, one of them exact, these are at most three cells, all near the centre. Bit k of the result: the
// neighbour Neighbour[k] was made before this chunk (or not at all).
unsigned BroadphaseSAP::EarlierNeighbours(int index, int ix, int iy) const {
    const int cx = ix + NearCells / 2;
    const int cy = iy + NearCells / 2;
    const bool inner = cx >= 1 && cx < NearCells - 1 && cy >= 1 && cy < NearCells - 1;
    unsigned earlier = 0;
    for (int k = 0; k < 8; ++k) {
        const int nx = cx + Neighbour[k][0];
        const int ny = cy + Neighbour[k][1];
        if (inner || (nx >= 0 && nx < NearCells && ny >= 0 && ny < NearCells)) {
            earlier |= static_cast<unsigned>(near_[nx * NearCells + ny] < index) << k;
        }
    }
    return earlier;
}

namespace {
// Per set of sides two such bodies both reach past (left 1, right 2, below 4, above 8; at most one
// of each pair), the neighbours that hold both: beside, above or below, and the corner between.
constexpr std::array<std::uint8_t, 16> SharedNeighbours = [] {
    std::array<std::uint8_t, 16> table{};
    for (unsigned sides = 0; sides < 16; ++sides) {
        const int dx = (sides & 1) != 0 ? -1 : (sides & 2) != 0 ? 1 : 0;
        const int dy = (sides & 4) != 0 ? -1 : (sides & 8) != 0 ? 1 : 0;
        for (int k = 0; k < 8; ++k) {
            const int nx = BroadphaseSAP::Neighbour[k][0];
            const int ny = BroadphaseSAP::Neighbour[k][1];
            const bool holds = (nx == dx || nx == 0) && (ny == dy || ny == 0) && (nx != 0 || ny != 0);
            table[sides] |= holds ? static_cast<std::uint8_t>(1u << k) : 0;
        }
    }
    return table;
}();
} // namespace

void BroadphaseSAP::CalculatePairs(SAPChunk& chunk) {
    Sweep(chunk, -1, nullptr);
}

void BroadphaseSAP::Sweep(SAPChunk& chunk, int index, PairSet* frame) {
    chunk.Pairs.clear();
    const int ix = static_cast<std::int16_t>(static_cast<std::uint32_t>(chunk.Id) >> 16);
    const int iy = static_cast<std::int16_t>(static_cast<std::uint32_t>(chunk.Id) & 0xFFFF);
    const int n = chunk.Length();
    const int axis = chunk.SortAxis;
    if (sweep_.size() < static_cast<std::size_t>(n)) {
        sweep_.resize(static_cast<std::size_t>(n) * 2);
    }
    SweepItem* const items = sweep_.data();
    for (int i = 0; i < n; ++i) {
        const BroadphaseAABB& item = chunk.Items[i];
        const Body& body = bodies_[item.AABB];
        const AABB& box = body.box;
        const bool layerKnown = item.Layer >= 0 && item.Layer < 32;
        items[i] = SweepItem{box.Min[axis],
                             box.Max[axis],
                             box.Min[1 - axis],
                             box.Max[1 - axis],
                             layerKnown ? 1u << item.Layer : 0u,
                             layerKnown ? interacts_[item.Layer] : 0u,
                             item.Entity,
                             i,
                             item.IsStatic,
                             static_cast<std::uint8_t>(Spill(body.cells, ix, iy) | (body.exact ? Exact : 0) |
                                                       (body.agrees ? Agrees : 0))};
    }
    // The items stay in last frame's order, so the sort mostly finds them in place.
    bool moved = false;
    if (n <= 32) {
        for (int i = 1; i < n; ++i) {
            if (!(items[i].lo < items[i - 1].lo)) {
                continue;
            }
            const SweepItem moving = items[i];
            int j = i;
            for (; j > 0 && moving.lo < items[j - 1].lo; --j) {
                items[j] = items[j - 1];
            }
            items[j] = moving;
            moved = true;
        }
    } else {
        std::sort(items, items + n, [](const SweepItem& a, const SweepItem& b) { return a.lo < b.lo; });
        moved = true;
    }
    // The candidates are kept by bumping a count rather than by a branch: which test fails is not
    // predictable in a crowd.
    int count = 0;
    float sum = 0.0f;
    float sumSq = 0.0f;
    float otherSum = 0.0f;
    float otherSumSq = 0.0f;
    for (int i = 0; i < n; ++i) {
        const SweepItem& a = items[i];
        for (int j = i + 1; j < n && !(items[j].lo > a.hi); ++j) {
            const SweepItem& b = items[j];
            if (found_.size() <= static_cast<std::size_t>(count)) {
                found_.resize(std::max<std::size_t>(found_.size() * 2, 256));
            }
            // The sides both reach past, whether both agree, and whether either is exact.
            found_[count] = Found{a.entity, b.entity,
                                  static_cast<unsigned>((a.spill & b.spill) | ((a.spill | b.spill) & Exact))};
            count += static_cast<int>(!(a.isStatic && b.isStatic)) &
                     static_cast<int>((a.with & b.mask) != 0) & static_cast<int>(!(b.otherHi < a.otherLo)) &
                     static_cast<int>(!(b.otherLo > a.otherHi));
        }
        const float c = (a.lo + a.hi) / 2.0f;
        const float oc = (a.otherLo + a.otherHi) / 2.0f;
        sum += c;
        sumSq += c * c;
        otherSum += oc;
        otherSumSq += oc * oc;
    }
    const unsigned earlier = frame != nullptr ? EarlierNeighbours(index, ix, iy) : 0;
    for (int k = 0; k < count; ++k) {
        const Found& f = found_[k];
        const BroadphasePair pair(f.a, f.b);
        chunk.Pairs.push_back(pair);
        if (frame == nullptr) {
            continue;
        }
        // Only a pair that other cells may find too, and whose cells are not known, is looked up.
        const unsigned sides = f.shared & 0xF;
        const bool lookUp = (sides != 0) & ((f.shared & (Exact | Agrees)) != (Exact | Agrees));
        if (lookUp) {
            frame->Add(pair);
        } else {
            frame->AddUniqueIf(pair, (SharedNeighbours[sides] & earlier) == 0);
        }
    }
    if (moved) {
        sortedItems_.resize(n);
        for (int i = 0; i < n; ++i) {
            sortedItems_[i] = chunk.Items[items[i].item];
        }
        chunk.Items.swap(sortedItems_);
    }
    const float nf = static_cast<float>(n);
    const float nn = static_cast<float>(n * n);
    const float onAxis = sumSq / nf - sum * sum / nn;
    const float offAxis = otherSumSq / nf - otherSum * otherSum / nn;
    const glm::vec2 variance = axis == 0 ? glm::vec2(onAxis, offAxis) : glm::vec2(offAxis, onAxis);
    chunk.SortAxis = variance.y > variance.x ? 1 : 0;
}

void BroadphaseSAP::CalculatePair() {
    pairs_.Clear();
    UpdateLayerTable();
    // Ascending bits are creation order, the order the cells are merged in. A chunk that is not
    // computed holds no pairs: its last computation found statics only.
    for (std::size_t word = 0; word < active_.size(); ++word) {
        std::uint64_t bits = active_[word];
        while (bits != 0) {
            const int index = static_cast<int>(word * 64) + std::countr_zero(bits);
            bits &= bits - 1;
            SAPChunk& chunk = chunks_[index];
            BroadphaseHelper::BuildChunks(chunk);
            if (chunk.DynamicCounter > 0 || chunk.IsDirty) {
                Sweep(chunk, index, &pairs_);
                chunk.IsDirty = chunk.DynamicCounter != 0;
            }
            // A chunk left with statics only has no pairs until a moving body comes.
            if (chunk.DynamicCounter == 0 && !chunk.IsDirty) {
                active_[word] &= ~(1ull << (index & 63));
            }
        }
    }
}

} // namespace BroadPhasePhysic2D

namespace GameComponents::Physic2D {

void BroadphaseRefComponent::Reset(BroadphaseRefComponent& slot) {
    if (slot.grid != nullptr) {
        slot.grid->Leave(slot);
    }
    slot.Chunks.clear();
    slot.Chunks.shrink_to_fit();
    slot.ChunksHash = 0;
    slot.AABB = -1;
    slot.Entity = -1;
    slot.IsOutOfBounds = false;
    slot.grid = nullptr;
}

} // namespace GameComponents::Physic2D
