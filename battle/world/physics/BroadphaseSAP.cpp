#include "battle/world/physics/BroadphaseSAP.h"

#include "battle/world/physics/GameCollision.h"

#include <algorithm>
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
    PairShared.reserve(InitialCapacity);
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
    pairs_.push_back(pair);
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
    return std::find(pairs_.begin(), pairs_.end(), pair) != pairs_.end();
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
    pairs_.clear();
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

void BroadphaseHelper::RemoveFormChunk(SAPChunk& chunk, int entity) {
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
        return;
    }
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

int BroadphaseSAP::GetOrCreateChunkIndex(int chunkId) {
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
    if (index >= boxes_.size()) {
        boxes_.resize(index + 1);
        placements_.resize(index + 1);
        placed_.resize(index / 64 + 1, 0);
    }
    placements_[index] = Placement{};
    SetPlaced(entity, false);
    boxes_[index].Update(size, position, offset, rotation, flipX);
    return entity;
}

void BroadphaseSAP::ReleaseBox(int box) {
    if (box >= 0 && box < static_cast<int>(boxes_.size())) {
        SetPlaced(box, false);
    }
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
}

void BroadphaseSAP::Free(int chunkIndex, int entity) {
    BroadphaseHelper::RemoveFormChunk(chunks_[chunkIndex], entity);
    MarkActive(chunkIndex);
}

void BroadphaseSAP::RememberCells(int box, const CellRange& cells) {
    Placement& slot = placements_[box];
    slot.cells = cells;
    slot.centre = BoundsCentre();
    SetPlaced(box, true);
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
    const Placement& last = placements_[box];
    return Placed(box) && last.cells.x0 == cells.x0 && last.cells.x1 == cells.x1 &&
           last.cells.y0 == cells.y0 && last.cells.y1 == cells.y1;
}

bool BroadphaseSAP::SettleInBounds(int box) {
    // Most bodies stay in their cells from one frame to the next: compared before any id is counted.
    const CellRange cells = BroadphaseHelper::Cells(boxes_[box]);
    if (!SameCells(box, cells)) {
        return false;
    }
    RememberCells(box, cells);
    return true;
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
    RememberCells(ref.AABB, cells);
    if (same) {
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

// Two boxes share exactly the cells their overlap covers; when that is one cell, no other cell can
// report the pair and the set need not look it up.
bool BroadphaseSAP::SharedElsewhere(int boxA, int boxB) const {
    const Placement& a = placements_[boxA];
    const Placement& b = placements_[boxB];
    if (!Placed(boxA) || !Placed(boxB) || a.centre != b.centre) {
        return true;
    }
    return std::max(a.cells.x0, b.cells.x0) != std::min(a.cells.x1, b.cells.x1) ||
           std::max(a.cells.y0, b.cells.y0) != std::min(a.cells.y1, b.cells.y1);
}

void BroadphaseSAP::CalculatePairs(SAPChunk& chunk) {
    chunk.Pairs.clear();
    chunk.PairShared.clear();
    const int n = chunk.Length();
    const int axis = chunk.SortAxis;
    sweep_.resize(n);
    for (int i = 0; i < n; ++i) {
        const BroadphaseAABB& item = chunk.Items[i];
        const AABB& box = boxes_[item.AABB];
        const bool layerKnown = item.Layer >= 0 && item.Layer < 32;
        sweep_[i] = SweepItem{box.Min[axis],
                              box.Max[axis],
                              box.Min[1 - axis],
                              box.Max[1 - axis],
                              layerKnown ? 1u << item.Layer : 0u,
                              layerKnown ? interacts_[item.Layer] : 0u,
                              item.Entity,
                              i,
                              item.IsStatic};
    }
    // The items stay in last frame's order, so the sort mostly finds them in place.
    bool moved = false;
    if (n <= 32) {
        for (int i = 1; i < n; ++i) {
            SweepItem moving = sweep_[i];
            int j = i;
            for (; j > 0 && moving.lo < sweep_[j - 1].lo; --j) {
                sweep_[j] = sweep_[j - 1];
            }
            moved |= j != i;
            sweep_[j] = moving;
        }
    } else {
        std::sort(sweep_.begin(), sweep_.end(),
                  [](const SweepItem& a, const SweepItem& b) { return a.lo < b.lo; });
        moved = true;
    }
    float sum = 0.0f;
    float sumSq = 0.0f;
    float otherSum = 0.0f;
    float otherSumSq = 0.0f;
    for (int i = 0; i < n; ++i) {
        const SweepItem& a = sweep_[i];
        for (int j = i + 1; j < n; ++j) {
            const SweepItem& b = sweep_[j];
            if (b.lo > a.hi) {
                break;
            }
            if ((a.isStatic && b.isStatic) || (a.with & b.mask) == 0 || b.otherHi < a.otherLo ||
                b.otherLo > a.otherHi) {
                continue;
            }
            chunk.Pairs.emplace_back(a.entity, b.entity);
            chunk.PairShared.push_back(SharedElsewhere(chunk.Items[a.item].AABB, chunk.Items[b.item].AABB));
        }
        const float c = (a.lo + a.hi) / 2.0f;
        const float oc = (a.otherLo + a.otherHi) / 2.0f;
        sum += c;
        sumSq += c * c;
        otherSum += oc;
        otherSumSq += oc * oc;
    }
    if (moved) {
        sortedItems_.resize(n);
        for (int i = 0; i < n; ++i) {
            sortedItems_[i] = chunk.Items[sweep_[i].item];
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
    // Ascending bits are creation order, the order the cells are merged in.
    for (std::size_t word = 0; word < active_.size(); ++word) {
        std::uint64_t bits = active_[word];
        while (bits != 0) {
            const int index = static_cast<int>(word * 64) + std::countr_zero(bits);
            bits &= bits - 1;
            SAPChunk& chunk = chunks_[index];
            BroadphaseHelper::BuildChunks(chunk);
            if (chunk.DynamicCounter > 0 || chunk.IsDirty) {
                CalculatePairs(chunk);
                chunk.IsDirty = chunk.DynamicCounter != 0;
            }
            for (int i = 0; i < chunk.PairLength(); ++i) {
                if (chunk.PairShared[i]) {
                    pairs_.Add(chunk.Pairs[i]);
                } else {
                    pairs_.AddUnique(chunk.Pairs[i]);
                }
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
