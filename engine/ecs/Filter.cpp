/*
 * Tracks which entities match a set of included and excluded pools. World calls Add and Remove as
 * components change; they act at once, or queue while a walk holds the lock, and the last Unlock
 * replays the queue in order. The dense list, the sparse index and the member bits describe the
 * same members and change together in AddNow and RemoveNow.
 */
#include "engine/ecs/Filter.h"

#include "engine/ecs/World.h"

#include <algorithm>

namespace engine::ecs {

Filter::Filter(World& world, std::vector<PoolBase*> include, std::vector<PoolBase*> exclude, int capacity)
    : world_(&world), include_(std::move(include)), exclude_(std::move(exclude)) {
    dense_.reserve(capacity);
}

bool Filter::Includes(const PoolBase& pool) const {
    return std::find(include_.begin(), include_.end(), &pool) != include_.end();
}

bool Filter::Matches(int entity) const {
    return MatchesWithout(entity, nullptr);
}

// World passes the excluded pool whose component is just arriving or leaving, to ask whether the
// entity would match without it.
bool Filter::MatchesWithout(int entity, const PoolBase* ignored) const {
    if (!world_->IsAlive(entity)) {
        return false;
    }
    for (const PoolBase* pool : include_) {
        if (!pool->Has(entity)) {
            return false;
        }
    }
    for (const PoolBase* pool : exclude_) {
        if (pool != ignored && pool->Has(entity)) {
            return false;
        }
    }
    return true;
}

void Filter::Unlock() {
    if (--lock_ > 0) {
        return;
    }
    // The world may have grown during the walk, and the replay below sets bits for the new ids.
    bits_.resize(words_, 0);
    if (ops_.empty()) {
        return;
    }
    std::vector<Op> ops;
    ops.swap(ops_);
    // The marks go by dense index, which the replay is about to shift.
    left_.clear();
    for (const Op& op : ops) {
        if (op.add) {
            AddNow(op.entity);
        } else {
            RemoveNow(op.entity);
        }
    }
}

void Filter::Add(int entity) {
    if (lock_ > 0) {
        ops_.push_back(Op{true, entity});
    } else {
        AddNow(entity);
    }
}

void Filter::Remove(int entity) {
    if (lock_ > 0) {
        ops_.push_back(Op{false, entity});
        // An entity whose join is still queued has no dense index, so there is nothing to mark.
        if (sparse_[entity] != 0) {
            left_.resize(dense_.size(), 0);
            left_[sparse_[entity] - 1] = 1;
            ClearBit(entity);
            for (IdOrderWalk* walk = idOrderWalks_; walk != nullptr; walk = walk->outer_) {
                walk->stepLimit = 0;
            }
        }
    } else {
        RemoveNow(entity);
    }
}

void Filter::AddNow(int entity) {
    if (sparse_[entity] != 0) {
        return;
    }
    dense_.push_back(entity);
    count_ = static_cast<int>(dense_.size());
    sparse_[entity] = count_;
    SetBit(entity);
}

void Filter::RemoveNow(int entity) {
    const int index = sparse_[entity] - 1;
    if (index < 0) {
        return;
    }
    // The last member fills the gap: removing 4 from 4, 7, 9 leaves 9, 7. When the entity is
    // itself the last, its index must be zeroed after this move, not before.
    const int last = dense_.back();
    dense_[index] = last;
    sparse_[last] = index + 1;
    dense_.pop_back();
    sparse_[entity] = 0;
    count_ = static_cast<int>(dense_.size());
    ClearBit(entity);
}

} // namespace engine::ecs
