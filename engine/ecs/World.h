#pragma once

#include "engine/ecs/Entity.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Pool.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace engine::ecs {

// Starting sizes; every table grows past them. A value of 0 means the default, 512.
struct WorldConfig {
    int entities = 0;
    int recycledEntities = 0;
    int pools = 0;
    int filters = 0;
    // Ids whose slots every pool holds from the start.
    int poolDenseSize = 0;
};

class World {
public:
    static constexpr int DefaultSize = 512;

    explicit World(const WorldConfig& config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Ids come back last-in first-out.
    int NewEntity();
    // Removes every component (running the resets) and frees the id; deleting a dead entity does nothing.
    void DelEntity(int entity);
    bool IsAlive(int entity) const {
        return entity >= 0 && entity < static_cast<int>(entities_.size()) && entities_[entity].alive;
    }
    int ComponentCount(int entity) const { return IsAlive(entity) ? entities_[entity].components : 0; }
    int Gen(int entity) const { return IsAlive(entity) ? entities_[entity].gen : 0; }
    PackedEntity Pack(int entity) const { return PackedEntity{entity, Gen(entity)}; }
    // False when the packed entity has been deleted since, also when its id was reused.
    bool Unpack(const PackedEntity& packed, int& entity) const;
    int AliveCount() const { return alive_; }

    template <typename T> Pool<T>& GetPool();
    template <typename... Inc> Filter& GetFilter() { return GetFilter<Inc...>(Exclude<>{}); }
    template <typename... Inc, typename... Exc> Filter& GetFilter(Exclude<Exc...>);

    // Called with the id of every entity just deleted, so tables that refer to entities by id can
    // drop it before the id is handed out again. Returns a key for RemoveDeleteListener.
    int AddDeleteListener(std::function<void(int entity)> listener);
    void RemoveDeleteListener(int key);

    // Deletes every live entity from the highest id down. Pools and filters stay, empty, until the
    // world object goes.
    void Destroy();
    bool Destroyed() const { return destroyed_; }

private:
    template <typename T> friend class Pool;
    friend class Filter;

    struct EntityData {
        int gen = 0;
        int components = 0;
        bool alive = false;
        bool dying = false;
    };

    Filter& FindOrCreateFilter(std::vector<PoolBase*> include, std::vector<PoolBase*> exclude);
    void OnComponentAdded(int entity, PoolBase& pool);
    void OnComponentRemoving(int entity, PoolBase& pool);
    void OnComponentRemoved(int entity);
    void GrowEntities(int needed);
    void CheckAlive(int entity, const char* what) const;

    WorldConfig config_;
    std::vector<EntityData> entities_;
    int capacity_ = 0;
    std::vector<int> recycled_;
    int alive_ = 0;
    std::vector<std::unique_ptr<PoolBase>> pools_;
    std::vector<PoolBase*> poolsByType_;
    std::vector<std::unique_ptr<Filter>> filters_;
    struct DeleteListener {
        int key;
        std::function<void(int)> fn;
    };
    std::vector<DeleteListener> deleteListeners_;
    int nextListenerKey_ = 1;
    bool destroyed_ = false;
};

template <typename T> Pool<T>& World::GetPool() {
    const int index = detail::TypeIndex<T>();
    if (index >= static_cast<int>(poolsByType_.size())) {
        poolsByType_.resize(index + 1, nullptr);
    }
    if (poolsByType_[index] == nullptr) {
        auto pool = std::make_unique<Pool<T>>(*this, index, capacity_, config_.poolDenseSize);
        poolsByType_[index] = pool.get();
        pools_.push_back(std::move(pool));
    }
    return *static_cast<Pool<T>*>(poolsByType_[index]);
}

template <typename... Inc, typename... Exc> Filter& World::GetFilter(Exclude<Exc...>) {
    static_assert(sizeof...(Inc) > 0, "a filter needs at least one included type");
    std::vector<PoolBase*> include{&GetPool<Inc>()...};
    std::vector<PoolBase*> exclude{&GetPool<Exc>()...};
    return FindOrCreateFilter(std::move(include), std::move(exclude));
}

template <typename T>
Pool<T>::Pool(World& world, int typeIndex, int capacity, int denseSize) : PoolBase(world, typeIndex) {
    Resize(std::max(capacity, denseSize));
    for (int page = 0; page * PageSize < denseSize; ++page) {
        owned_.push_back(std::make_unique<T[]>(PageSize));
        pages_[page] = owned_.back().get();
    }
}

template <typename T> void Pool<T>::Resize(int capacity) {
    state_.resize(capacity, Unused);
    pages_.resize((capacity + PageSize - 1) / PageSize, nullptr);
}

template <typename T> T& Pool<T>::Get(int entity) {
#ifndef NDEBUG
    if (!Has(entity)) {
        ReportMisuse("entity " + std::to_string(entity) + " has no " + typeid(T).name() +
                     (world_->IsAlive(entity) ? "" : " (entity is not alive)"));
    }
#endif
    return *Slot(entity);
}

template <typename T> T& Pool<T>::Get(const PackedEntity& packed) {
#ifndef NDEBUG
    int entity = NoEntity;
    if (!world_->Unpack(packed, entity)) {
        ReportMisuse("entity " + std::to_string(packed.id) + " generation " + std::to_string(packed.gen) +
                     " was deleted; reading its " + typeid(T).name());
    }
#endif
    return Get(packed.id);
}

template <typename T> T& Pool<T>::Add(int entity) {
    world_->CheckAlive(entity, "add a component to");
#ifndef NDEBUG
    if (Has(entity)) {
        ReportMisuse("entity " + std::to_string(entity) + " already has " + typeid(T).name());
    }
#endif
    T*& page = pages_[entity >> PageShift];
    if (page == nullptr) {
        owned_.push_back(std::make_unique<T[]>(PageSize));
        page = owned_.back().get();
    }
    T& slot = *Slot(entity);
    if (state_[entity] == Unused) {
        if constexpr (HasReset<T>) {
            T::Reset(slot);
        }
    }
    state_[entity] = Present;
    ++count_;
    world_->OnComponentAdded(entity, *this);
    return slot;
}

template <typename T> void Pool<T>::Del(int entity) {
    if (!Has(entity)) {
        return;
    }
    world_->OnComponentRemoving(entity, *this);
    state_[entity] = Freed;
    --count_;
    // The component is gone before its reset runs, so code the reset calls sees it absent.
    ResetSlot(*Slot(entity));
    world_->OnComponentRemoved(entity);
}

// The members of a filter with their components, for a range-for in place of Entities() and Get:
//   for (auto [entity, transform, sprite] : Members(filter, transforms, sprites)) { ... }
// Members come in ascending id order, at a cost linear in the members plus one word per 64 ids
// whatever the id layout, and their slots are read in memory order. A word of 64 members is walked
// by a plain count over consecutive slots, which the compiler can vectorise. A member that
// leaves during the walk is not visited in it; one that joins waits for the next walk. The filter
// stays locked while the range lives.
template <typename... T> class MemberRange {
public:
    struct End {};
    class Iterator {
    public:
        Iterator(Filter::IdOrderWalk& walk, Filter& filter, Pool<T>&... pools)
            : walk_(&walk), filter_(&filter), pools_(&pools...), live_(filter.MemberBits()),
              words_(filter.MemberWords()) {
            NextWordOrRecheck();
        }
        std::tuple<int, T&...> operator*() const {
            return std::apply(
                [this](T*... slots) { return std::tuple<int, T&...>(base_ + k_, slots[k_]...); }, slots_);
        }
        // A full word is stepped by a plain count, any other word bit by bit; which of the two is
        // fixed for the word, so the compiler makes a loop of each and vectorises the count.
        Iterator& operator++() {
            if (full_) {
                ++k_;
            } else {
                k_ = std::countr_zero(later_);
                later_ &= later_ - 1;
            }
            if (k_ >= walk_->stepLimit) {
                NextWordOrRecheck();
            }
            return *this;
        }
        // Tested on the words alone, apart from the step, so each word's steps stay a loop of their own.
        bool operator!=(End) const { return word_ < words_; }

    private:
        // At the end of a word, and at every step once a member left: the rest of the word is read
        // again from the live word, where a member that left lost its bit at once.
        void NextWordOrRecheck() {
            std::uint64_t bits = later_;
            if (k_ < 64) {
                bits |= full_ ? ~0ull << k_ : 1ull << k_;
                bits &= live_[word_];
            }
            if (bits == 0) {
                while (++word_ < words_ && live_[word_] == 0) {
                }
                if (word_ == words_) {
                    return;
                }
                bits = live_[word_];
                // A word lies inside one page, so its members' slots are one array.
                base_ = word_ * 64;
                slots_ = std::apply(
                    [this](Pool<T>*... pools) { return std::tuple<T*...>(pools->Slot(base_)...); }, pools_);
            }
            full_ = bits == ~0ull;
            k_ = std::countr_zero(bits);
            later_ = full_ ? 0 : bits & (bits - 1);
            walk_->stepLimit = filter_->AnyLeft() ? 0 : 64;
        }

        Filter::IdOrderWalk* walk_;
        Filter* filter_;
        std::tuple<Pool<T>*...> pools_;
        std::tuple<T*...> slots_{};
        // The words stay put while the walk is open.
        const std::uint64_t* live_;
        int words_;
        int word_ = -1;
        int base_ = 0;
        int k_ = 64;
        bool full_ = false;
        // In a word walked bit by bit, its members after k_.
        std::uint64_t later_ = 0;
    };

    MemberRange(Filter& filter, Pool<T>&... pools) : walk_(filter), begin_(walk_, filter, pools...) {
#ifndef NDEBUG
        if ((!filter.Includes(pools) || ...)) {
            ReportMisuse("a walk over a pool the filter does not include");
        }
#endif
    }
    Iterator begin() const {
        return begin_;
    }
    End end() const {
        return {};
    }

private:
    Filter::IdOrderWalk walk_;
    Iterator begin_;
};

template <typename... T> MemberRange<T...> Members(Filter& filter, Pool<T>&... pools) {
    return MemberRange<T...>(filter, pools...);
}

// Calls fn(entity, T&...) for every member of the filter: the walk of Members, with a callback.
template <typename Fn, typename... T> void ForEach(Filter& filter, Fn&& fn, Pool<T>&... pools) {
    for (auto member : Members(filter, pools...)) {
        std::apply(fn, member);
    }
}

} // namespace engine::ecs
