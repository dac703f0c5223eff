#pragma once

#include <vector>

namespace engine::ecs {

class World;
class PoolBase;

template <typename... T> struct Exclude {};

// The entities that have every included component and none of the excluded ones, in the filter's own
// dense order. While a walk is open, membership changes wait and are applied when the last walk ends.
class Filter {
public:
    class Iterator {
    public:
        Iterator(const Filter* filter, int index) : filter_(filter), index_(index) { Skip(); }
        int operator*() const { return filter_->dense_[index_]; }
        Iterator& operator++() {
            ++index_;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

    private:
        // A member that left during the walk is not visited again in it (even when it came back),
        // so nobody reads what it no longer has.
        void Skip() {
            while (index_ < filter_->count_ && filter_->LeftAt(index_)) {
                ++index_;
            }
        }
        const Filter* filter_;
        int index_;
    };

    // Holds the filter locked for the duration of a range-for.
    class Walk {
    public:
        explicit Walk(Filter& filter) : filter_(&filter) { filter_->Lock(); }
        ~Walk() { filter_->Unlock(); }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        Iterator begin() const { return Iterator(filter_, 0); }
        Iterator end() const { return Iterator(filter_, filter_->count_); }

    private:
        Filter* filter_;
    };

    Walk Entities() { return Walk(*this); }
    template <typename Fn> void Each(Fn&& fn) {
        for (int entity : Entities()) {
            fn(entity);
        }
    }

    // Members as they stand; while walks are open this may still list entities that left.
    int Count() const { return count_; }
    const int* Dense() const { return dense_.data(); }
    bool Contains(int entity) const {
        return entity >= 0 && entity < static_cast<int>(sparse_.size()) && sparse_[entity] != 0;
    }
    bool Locked() const { return lock_ > 0; }
    bool HasPendingChanges() const { return !ops_.empty(); }
    // Whether any member left during the open walks, and whether the one at a dense index did.
    bool AnyLeft() const { return !left_.empty(); }
    bool LeftAt(int index) const { return !left_.empty() && left_[index] != 0; }
    bool Includes(const PoolBase& pool) const;
    // Whether the members are consecutive ids in dense order (a world filled in order and never
    // thinned), so array walks need not look for gaps.
    bool Consecutive() const { return breaks_ == 0; }
    // Whether the entity is alive and fits the included and excluded types right now.
    bool Matches(int entity) const;

private:
    friend class World;
    Filter(World& world, std::vector<PoolBase*> include, std::vector<PoolBase*> exclude, int capacity);
    void Lock() { ++lock_; }
    void Unlock();
    void Add(int entity);
    void Remove(int entity);
    void AddNow(int entity);
    void RemoveNow(int entity);
    void Resize(int capacity) { sparse_.resize(capacity, 0); }
    bool MatchesWithout(int entity, const PoolBase* ignored) const;
    // 1 when the members at dense indices i and i + 1 are not consecutive ids.
    int BreakAt(int i) const {
        return i >= 0 && i + 1 < static_cast<int>(dense_.size()) && dense_[i + 1] != dense_[i] + 1 ? 1 : 0;
    }

    struct Op {
        bool add;
        int entity;
    };

    World* world_;
    std::vector<PoolBase*> include_;
    std::vector<PoolBase*> exclude_;
    std::vector<int> dense_;
    int count_ = 0;
    int breaks_ = 0;
    // Entity -> index in dense_ plus one.
    std::vector<int> sparse_;
    int lock_ = 0;
    std::vector<Op> ops_;
    // Per dense index, set while locked when that member left; empty when none did.
    std::vector<char> left_;
};

} // namespace engine::ecs
