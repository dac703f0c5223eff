#pragma once

#include <memory>

namespace engine {

// A weak view of a Lifetime: anything that calls back later holds one and stays silent once its
// owner is gone.
class LifeToken {
public:
    LifeToken() = default;
    bool Alive() const { return !alive_.expired(); }
    // A default token belongs to nobody and never dies; callers use it for "no owner".
    bool Unowned() const { return !bound_; }
    bool Expired() const { return bound_ && alive_.expired(); }

private:
    friend class Lifetime;
    explicit LifeToken(const std::shared_ptr<const bool>& alive) : alive_(alive), bound_(true) {}
    std::weak_ptr<const bool> alive_;
    bool bound_ = false;
};

// Owned by an object whose callbacks must die with it. Copies and moves start a new lifetime,
// so tokens of the old one never see the copy.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    ~Lifetime() = default;

    LifeToken Token() const { return LifeToken(alive_); }
    // Ends everything bound so far; later tokens belong to a fresh lifetime.
    void Reset() { alive_ = std::make_shared<const bool>(true); }

private:
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

} // namespace engine
