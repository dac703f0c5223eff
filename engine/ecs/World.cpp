/*
 * Hands out entity ids, deletes and recycles them, and keeps the filters in step with component
 * changes. Pools report a component that was added, is about to go or has gone, and the hooks at
 * the end pass that on to the filters which name its type. An entity that loses its last component
 * is deleted, and deletion in turn strips the components through the pools. Pools and filters are
 * indexed by entity id, so they are resized together whenever the ids outgrow capacity_.
 */
#include "engine/ecs/World.h"

#include "engine/core/Log.h"

#include <cstdlib>

namespace engine::ecs {
namespace {

int OrDefault(int value) {
    return value > 0 ? value : World::DefaultSize;
}

bool ByType(const PoolBase* a, const PoolBase* b) {
    return a->TypeIndex() < b->TypeIndex();
}

} // namespace

namespace detail {
// Numbers follow the order in which types are first asked for, so they may differ between runs and
// should not be stored.
int NextTypeIndex() {
    static int next = 0;
    return next++;
}
} // namespace detail

void ReportMisuse(const std::string& message) {
    log::Write(log::Level::Error, "ecs: " + message);
    std::abort();
}

World::World(const WorldConfig& config)
    : config_{OrDefault(config.entities), OrDefault(config.recycledEntities), OrDefault(config.pools),
              OrDefault(config.filters), OrDefault(config.poolDenseSize)} {
    entities_.reserve(config_.entities);
    // The number of ids that pools and filters have room for, not the number of entities in
    // existence.
    capacity_ = config_.entities;
    recycled_.reserve(config_.recycledEntities);
    pools_.reserve(config_.pools);
    filters_.reserve(config_.filters);
}

World::~World() {
    Destroy();
}

int World::NewEntity() {
    int entity;
    // The id freed last is reused first; its generation already went up on deletion, so older
    // packed copies stay invalid.
    if (!recycled_.empty()) {
        entity = recycled_.back();
        recycled_.pop_back();
    } else {
        entity = static_cast<int>(entities_.size());
        if (entity >= capacity_) {
            GrowEntities(entity + 1);
        }
        entities_.push_back(EntityData{});
    }
    entities_[entity].alive = true;
    ++alive_;
    return entity;
}

void World::GrowEntities(int needed) {
    // With capacity 4, creating id 4 needs 5 and gives 8.
    capacity_ = std::max(capacity_ * 2, needed);
    for (auto& pool : pools_) {
        pool->Resize(capacity_);
    }
    for (auto& filter : filters_) {
        filter->Resize(capacity_);
    }
}

void World::DelEntity(int entity) {
    // The dying flag also stops a reset that deletes the same entity from starting a second
    // deletion.
    if (!IsAlive(entity) || entities_[entity].dying) {
        return;
    }
    entities_[entity].dying = true;
    // Resets may run code that adds components back or creates pools; index afresh each time.
    while (entities_[entity].components > 0) {
        for (size_t i = 0; i < pools_.size(); ++i) {
            if (pools_[i]->Has(entity)) {
                pools_[i]->Del(entity);
            }
        }
    }
    // Taken after the resets, because they may create entities and so move the storage of
    // entities_.
    EntityData& data = entities_[entity];
    data.dying = false;
    data.alive = false;
    // Raised before the listeners run, so they can no longer unpack the entity they are told
    // about.
    ++data.gen;
    recycled_.push_back(entity);
    --alive_;
    for (size_t i = 0; i < deleteListeners_.size(); ++i) {
        // A copy, so a listener may remove itself or add others without destroying the function
        // that is running.
        auto listener = deleteListeners_[i].fn;
        listener(entity);
    }
}

bool World::Unpack(const PackedEntity& packed, int& entity) const {
    // The generation tells a reused id apart: id 3 packed at generation 0 fails once 3 was deleted
    // and now carries 1.
    if (!IsAlive(packed.id) || entities_[packed.id].gen != packed.gen) {
        return false;
    }
    entity = packed.id;
    return true;
}

int World::AddDeleteListener(std::function<void(int entity)> listener) {
    const int key = nextListenerKey_++;
    deleteListeners_.push_back(DeleteListener{key, std::move(listener)});
    return key;
}

void World::RemoveDeleteListener(int key) {
    std::erase_if(deleteListeners_, [key](const DeleteListener& listener) { return listener.key == key; });
}

void World::Destroy() {
    if (destroyed_) {
        return;
    }
    // Resets may create entities while the world goes; sweep until none is left.
    while (alive_ > 0) {
        // The upper bound is read once per sweep; ids added beyond it meanwhile are left to the
        // next sweep.
        for (int entity = static_cast<int>(entities_.size()) - 1; entity >= 0; --entity) {
            DelEntity(entity);
        }
    }
    deleteListeners_.clear();
    destroyed_ = true;
}

Filter& World::FindOrCreateFilter(std::vector<PoolBase*> include, std::vector<PoolBase*> exclude) {
    // Sorted lists make the order of the types irrelevant, so asking for A, B and later B, A finds
    // the same filter.
    std::sort(include.begin(), include.end(), ByType);
    std::sort(exclude.begin(), exclude.end(), ByType);
#ifndef NDEBUG
    for (PoolBase* pool : include) {
        if (std::find(exclude.begin(), exclude.end(), pool) != exclude.end()) {
            ReportMisuse("a filter includes and excludes the same type");
        }
    }
#endif
    for (auto& filter : filters_) {
        if (filter->include_ == include && filter->exclude_ == exclude) {
            return *filter;
        }
    }
    filters_.push_back(std::unique_ptr<Filter>(new Filter(*this, include, exclude, config_.entities)));
    Filter& filter = *filters_.back();
    // Must come before the fill below, since AddNow indexes the sparse list and the bits by entity
    // id.
    filter.Resize(capacity_);
    for (PoolBase* pool : include) {
        pool->includedIn_.push_back(&filter);
    }
    for (PoolBase* pool : exclude) {
        pool->excludedIn_.push_back(&filter);
    }
    // Later changes arrive through the hooks, but entities that already exist have to be picked up
    // here. One without components is left out, even if the filter's types alone would accept it.
    for (int entity = 0; entity < static_cast<int>(entities_.size()); ++entity) {
        if (entities_[entity].components > 0 && filter.Matches(entity)) {
            filter.AddNow(entity);
        }
    }
    return filter;
}

// The pool must already report the component as present, or the including filters would not match
// yet.
void World::OnComponentAdded(int entity, PoolBase& pool) {
    ++entities_[entity].components;
    for (Filter* filter : pool.includedIn_) {
        if (filter->Matches(entity)) {
            filter->Add(entity);
        }
    }
    for (Filter* filter : pool.excludedIn_) {
        // The entity fitted until this component came, so it is a member that now has to leave.
        if (filter->MatchesWithout(entity, &pool)) {
            filter->Remove(entity);
        }
    }
}

// Runs while the pool still holds the component, so a match here means the entity is a member now
// and stops being one with the removal.
void World::OnComponentRemoving(int entity, PoolBase& pool) {
    for (Filter* filter : pool.includedIn_) {
        if (filter->Matches(entity)) {
            filter->Remove(entity);
        }
    }
    // A dying entity is on its way out of every filter; it joins none on the way.
    if (entities_[entity].dying) {
        return;
    }
    for (Filter* filter : pool.excludedIn_) {
        // Leaving out this pool answers whether the entity will fit once the component is gone.
        if (filter->MatchesWithout(entity, &pool)) {
            filter->Add(entity);
        }
    }
}

void World::OnComponentRemoved(int entity) {
    // For a dying entity the loop in DelEntity is already at work and finishes the deletion
    // itself.
    if (--entities_[entity].components == 0 && !entities_[entity].dying) {
        DelEntity(entity);
    }
}

void World::CheckAlive([[maybe_unused]] int entity, [[maybe_unused]] const char* what) const {
#ifndef NDEBUG
    if (!IsAlive(entity)) {
        ReportMisuse(std::string("cannot ") + what + " entity " + std::to_string(entity) + ": not alive");
    }
#endif
}

} // namespace engine::ecs
