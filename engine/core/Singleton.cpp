/*
 * Owns the registered singletons in one list, in the order they were added. Take hands ownership
 * back to the caller, while ReleaseAll empties the list from the newest to the oldest, so a
 * singleton is released before those added earlier.
 */
#include "engine/core/Singleton.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

std::vector<std::unique_ptr<SingletonBase>>& Live() {
    static std::vector<std::unique_ptr<SingletonBase>> live;
    return live;
}

} // namespace

void SingletonRegistry::Add(std::unique_ptr<SingletonBase> singleton) {
    Live().push_back(std::move(singleton));
}

std::unique_ptr<SingletonBase> SingletonRegistry::Take(const SingletonBase* singleton) {
    auto& live = Live();
    auto found =
        std::find_if(live.begin(), live.end(), [&](const auto& each) { return each.get() == singleton; });
    // A singleton that is not in the list, such as one already taken, gives null.
    if (found == live.end()) {
        return nullptr;
    }
    std::unique_ptr<SingletonBase> taken = std::move(*found);
    live.erase(found);
    return taken;
}

bool SingletonRegistry::Contains(const SingletonBase* singleton) {
    const auto& live = Live();
    return std::any_of(live.begin(), live.end(), [&](const auto& each) { return each.get() == singleton; });
}

void SingletonRegistry::ReleaseAll() {
    auto& live = Live();
    // The list is checked again on each turn, so a singleton added during a Release is released as
    // well.
    while (!live.empty()) {
        // Taken first, so an override that forgets the base Release cannot keep the loop going.
        std::unique_ptr<SingletonBase> newest = std::move(live.back());
        live.pop_back();
        newest->Release();
    }
}

} // namespace engine
