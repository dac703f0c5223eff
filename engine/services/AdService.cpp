#include "engine/services/AdService.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace engine {

void AdService::Listen(LifeToken owner, Listener listener) {
    listeners_.push_back({owner, std::move(listener)});
}

void AdService::Notify(const AdNotice& notice) {
    std::erase_if(listeners_, [](const Entry& entry) { return entry.owner.Expired(); });
    // A listener may add listeners while it runs; those hear the next notice.
    std::size_t count = listeners_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry entry = listeners_[i];
        if (entry.owner.Expired()) {
            continue;
        }
        // One failing listener must not keep the notice from the others.
        try {
            entry.listener(notice);
        } catch (const std::exception& error) {
            log::Error("ad notice listener failed: {}", error.what());
        }
    }
}

} // namespace engine
