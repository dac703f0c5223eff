#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Listeners called in the order added; one can be removed by the key it was added with.
template <typename... Args> class Multicast {
public:
    std::uint64_t Combine(std::function<void(Args...)> listener) {
        listeners.push_back({++last, std::move(listener)});
        return last;
    }
    void Remove(std::uint64_t key) {
        std::erase_if(listeners, [key](const auto& entry) { return entry.first == key; });
    }
    void Clear() { listeners.clear(); }
    bool Empty() const { return listeners.empty(); }
    void operator()(Args... args) const {
        // A listener may remove itself while being called.
        const auto copy = listeners;
        for (const auto& [key, listener] : copy)
            listener(args...);
    }

private:
    std::vector<std::pair<std::uint64_t, std::function<void(Args...)>>> listeners;
    std::uint64_t last = 0;
};
