#pragma once

#include <iterator>
#include <map>
#include <random>

// The live entities of a churn test with the number each was made as: a reference to an id is
// right only while the entity there is the one it was given for, not a later one on the id.
class ReusedIds {
public:
    explicit ReusedIds(unsigned seed) : random(seed) {}

    void Made(int entity) { serialOf_[entity] = ++serials_; }
    void Gone(int entity) { serialOf_.erase(entity); }
    // A random live entity; there must be one.
    int Pick() {
        auto it = serialOf_.begin();
        std::advance(it, static_cast<long>(random() % serialOf_.size()));
        return it->first;
    }
    int Count() const { return static_cast<int>(serialOf_.size()); }
    int SerialOf(int entity) const { return serialOf_.contains(entity) ? serialOf_.at(entity) : 0; }
    // Whether the entity on the id is still the one made as that number.
    bool Is(int entity, int serial) const { return SerialOf(entity) == serial && serial != 0; }
    const std::map<int, int>& Live() const { return serialOf_; }

    std::mt19937 random;

private:
    std::map<int, int> serialOf_;
    int serials_ = 0;
};
