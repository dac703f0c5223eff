#pragma once

#include "engine/ecs/Entity.h"

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace engine::ecs {

class World;
class Filter;

// A type may declare `static void Reset(T& slot)`: it runs when a slot is first created and on every
// removal. A type without one is value-initialised instead.
template <typename T>
concept HasReset = requires(T& slot) {
    T::Reset(slot);
};

namespace detail {
int NextTypeIndex();
template <typename T> int TypeIndex() {
    static const int index = NextTypeIndex();
    return index;
}
} // namespace detail

inline constexpr int PageShift = 10;
inline constexpr int PageSize = 1 << PageShift;

class PoolBase {
public:
    virtual ~PoolBase() = default;
    bool Has(int entity) const {
        return entity >= 0 && entity < static_cast<int>(state_.size()) && state_[entity] == Present;
    }
    virtual void Del(int entity) = 0;
    int TypeIndex() const { return typeIndex_; }
    // Number of entities holding the component.
    int Count() const { return count_; }

protected:
    friend class World;
    PoolBase(World& world, int typeIndex) : world_(&world), typeIndex_(typeIndex) {}
    virtual void Resize(int capacity) = 0;

    // Per entity id: its slot was never used, holds the component, or was freed by a removal.
    enum SlotState : unsigned char { Unused = 0, Present = 1, Freed = 2 };

    World* world_;
    int typeIndex_;
    int count_ = 0;
    std::vector<unsigned char> state_;
    std::vector<Filter*> includedIn_;
    std::vector<Filter*> excludedIn_;
};

// Component slots for worker jobs and array walks: reads and writes them in place, without checks.
template <typename T> class DenseView {
public:
    explicit DenseView(T* const* pages) : pages_(pages) {}
    T& operator[](int entity) const { return pages_[entity >> PageShift][entity & (PageSize - 1)]; }

private:
    T* const* pages_;
};

// One component type in one world. Each entity id has its own slot, in pages of PageSize ids that
// never move: a reference from Get stays valid while other entities gain the component, and runs
// of consecutive ids are plain arrays. A slot freed by a removal keeps what its reset left and is
// reused as it is when that id takes the type again.
template <typename T> class Pool final : public PoolBase {
public:
    Pool(World& world, int typeIndex, int capacity, int denseSize);

    // In place; in debug builds a missing component is reported.
    T& Get(int entity);
    // Also checks in debug builds that the entity was not deleted since it was packed.
    T& Get(const PackedEntity& packed);
    // Takes the entity's slot: a freed one as it was left, a new one after its reset.
    T& Add(int entity);
    // Runs the reset on the slot; an entity left without components is deleted.
    void Del(int entity) override;
    // Valid until new entities grow the world, so take one afresh for each job. Slots of entities
    // without the component hold leftovers.
    DenseView<T> View() const { return DenseView<T>(pages_.data()); }
    T* Slot(int entity) { return pages_[entity >> PageShift] + (entity & (PageSize - 1)); }

private:
    void Resize(int capacity) override;
    static void ResetSlot(T& slot) {
        if constexpr (HasReset<T>) {
            T::Reset(slot);
        } else {
            slot = T{};
        }
    }

    std::vector<std::unique_ptr<T[]>> owned_;
    // One entry per page of ids, null until an id of that page first takes the type.
    std::vector<T*> pages_;
};

} // namespace engine::ecs
