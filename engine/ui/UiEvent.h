#pragma once

#include "engine/core/Lifetime.h"
#include "engine/core/Log.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

namespace engine {

// Listeners of a control's event (a click, a value change). Listeners may add or remove
// listeners while it fires; a listener that throws is logged and the rest still run.
template <typename... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    UiEvent() = default;
    // Copies start without listeners: listeners belong to code, not to layouts.
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    std::uint64_t AddListener(Listener listener, LifeToken owner = {}) {
        listeners_.push_back({nextId_, std::move(listener), owner});
        return nextId_++;
    }
    void RemoveListener(std::uint64_t id) {
        std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t Count() const { return listeners_.size(); }

    void Invoke(Args... args) {
        const std::vector<Entry> current = listeners_;
        for (const Entry& entry : current) {
            if (entry.owner.Expired()) {
                continue;
            }
            try {
                entry.listener(args...);
            } catch (const std::exception& error) {
                log::Error("ui event listener failed: {}", error.what());
            }
        }
        std::erase_if(listeners_, [](const Entry& entry) { return entry.owner.Expired(); });
    }

private:
    struct Entry {
        std::uint64_t id;
        Listener listener;
        LifeToken owner;
    };
    std::vector<Entry> listeners_;
    std::uint64_t nextId_ = 1;
};

} // namespace engine
