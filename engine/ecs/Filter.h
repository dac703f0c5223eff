#pragma once

#include <cstdint>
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

    // A walk in id order. It steps through a word of member bits up to stepLimit (64) before it looks
    // at the live words again; a member that leaves sets every open walk's limit to 0, so each looks
    // again before its next step. Only a departure changes the limit, so when the walk's body cannot
    // make anyone leave the compiler keeps the step a plain count, and vectorises it.
    class IdOrderWalk {
    public:
        explicit IdOrderWalk(Filter& filter) : walk_(filter), filter_(&filter), outer_(filter.idOrderWalks_) {
            filter.idOrderWalks_ = this;
        }
        ~IdOrderWalk() { filter_->idOrderWalks_ = outer_; }
        IdOrderWalk(const IdOrderWalk&) = delete;
        IdOrderWalk& operator=(const IdOrderWalk&) = delete;
        int stepLimit = 0;

    private:
        friend class Filter;
        Walk walk_;
        Filter* filter_;
        IdOrderWalk* outer_;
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
    // One bit per entity id, in words of 64: set for the members a walk may still visit. A member
    // that leaves during a walk loses its bit at once; one that joins gets it when the walk ends.
    // The words do not move while a walk is open, even when the world grows, so walks hold them.
    const std::uint64_t* MemberBits() const { return bits_.data(); }
    int MemberWords() const { return static_cast<int>(bits_.size()); }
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
    // The new ids' member words come when the last walk ends, before the joins it held back.
    void Resize(int capacity) {
        sparse_.resize(capacity, 0);
        words_ = (capacity + 63) / 64;
        if (lock_ == 0) {
            bits_.resize(words_, 0);
        }
    }
    void SetBit(int entity) { bits_[entity >> 6] |= 1ull << (entity & 63); }
    void ClearBit(int entity) { bits_[entity >> 6] &= ~(1ull << (entity & 63)); }
    bool MatchesWithout(int entity, const PoolBase* ignored) const;

    struct Op {
        bool add;
        int entity;
    };

    World* world_;
    std::vector<PoolBase*> include_;
    std::vector<PoolBase*> exclude_;
    std::vector<int> dense_;
    int count_ = 0;
    // Entity -> index in dense_ plus one.
    std::vector<int> sparse_;
    std::vector<std::uint64_t> bits_;
    int words_ = 0;
    int lock_ = 0;
    std::vector<Op> ops_;
    // Per dense index, set while locked when that member left; empty when none did.
    std::vector<char> left_;
    // The innermost open walk in id order; each links to the one it opened inside.
    IdOrderWalk* idOrderWalks_ = nullptr;
};

} // namespace engine::ecs
