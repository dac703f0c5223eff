#pragma once

#include "engine/core/Log.h"
#include "shell/math/MathHelper.h"

#include <span>
#include <string_view>
#include <vector>

namespace GameModule {

// The lobby's weighted pick on the shared generator (one double, two generator steps): the first
// entry whose running sum of weights reaches a random fraction of the sum, else the first entry.
// Null, with `what` in the logged error, for an empty list: the content check reports those.
template <typename T, typename Weight>
const T* PickByWeight(std::span<const T* const> entries, Weight weightOf, std::string_view what) {
    if (entries.empty()) {
        engine::log::Error("{}: nothing to pick from", what);
        return nullptr;
    }
    std::vector<int> weights;
    weights.reserve(entries.size());
    for (const T* entry : entries)
        weights.push_back(weightOf(*entry));
    return entries[static_cast<std::size_t>(MathHelper::RandWeight(weights))];
}

// The entries of a list that `keep` accepts, in order.
template <typename T, typename Keep> std::vector<const T*> Where(const std::vector<T>& list, Keep keep) {
    std::vector<const T*> kept;
    for (const T& entry : list)
        if (keep(entry))
            kept.push_back(&entry);
    return kept;
}

// Every entry of a list, in order, for a pick over all of them.
template <typename T> std::vector<const T*> AllOf(const std::vector<T>& list) {
    return Where(list, [](const T&) { return true; });
}

} // namespace GameModule
