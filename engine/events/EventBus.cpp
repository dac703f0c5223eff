/*
 * Delivers events synchronously: a Channel keeps one event's handlers, the bus finds or creates
 * channels by id or by name, and a Subscription reaches back to its channel through a weak pointer
 * to remove its handler. Subscribing and sending both look up the channel and pass Accepts before
 * they reach Add or Run. Handlers may subscribe, unsubscribe or send again while a send is
 * running, so depth_ counts the nested runs and slots are erased only when it is zero; until then
 * a removal just marks its slot.
 */
#include "engine/events/EventBus.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#if defined(__GNUG__)
#include <cstdlib>
#include <cxxabi.h>
#endif

namespace engine {
namespace detail {
namespace {

std::string TypeName(const std::type_info& type) {
#if defined(__GNUG__)
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && readable != nullptr) {
        std::string name(readable);
        // The demangler allocates its result with malloc, so it has to go back through free, once
        // the copy is made.
        std::free(readable);
        return name;
    }
#endif
    return type.name();
}

} // namespace

std::string DescribeTypes(std::initializer_list<const std::type_info*> types) {
    std::string text = "(";
    for (const std::type_info* type : types) {
        // A length above 1 means a type already follows the parenthesis: int and float give "(int,
        // float)", no types give "()".
        if (text.size() > 1) {
            text += ", ";
        }
        text += TypeName(*type);
    }
    return text + ")";
}

bool Channel::Accepts(const Signature* signature, std::string_view what) {
    if (signature_ == nullptr) {
        signature_ = signature;
    }
    if (signature_ == signature) {
        return true;
    }
    log::Error("Event \"{}\" carries {} but a {} uses {}; refused", name_, signature_->describe(), what,
               signature->describe());
    return false;
}

std::uint64_t Channel::Add(LifeToken owner, std::unique_ptr<HandlerBase> handler) {
    if (depth_ == 0) {
        // Owner-bound handlers of dead owners would otherwise pile up on events that are rarely sent.
        Compact();
    }
    // Keys start at 1, which leaves 0 to mean "no handler" in Subscription.
    const std::uint64_t key = nextKey_++;
    slots_.push_back(Slot{key, true, std::move(owner), std::move(handler)});
    return key;
}

void Channel::Remove(std::uint64_t key) {
    const std::size_t index = IndexOf(key);
    if (index == slots_.size() || !slots_[index].live) {
        return;
    }
    slots_[index].live = false;
    hasDead_ = true;
    if (depth_ == 0) {
        Compact();
    }
}

bool Channel::Has(std::uint64_t key) const {
    const std::size_t index = IndexOf(key);
    return index != slots_.size() && !Dead(slots_[index]);
}

std::size_t Channel::IndexOf(std::uint64_t key) const {
    // Keys grow with each subscription and compaction keeps order, so the list is sorted by key.
    auto slot = std::lower_bound(slots_.begin(), slots_.end(), key,
                                 [](const Slot& s, std::uint64_t k) { return s.key < k; });
    return slot != slots_.end() && slot->key == key ? static_cast<std::size_t>(slot - slots_.begin())
                                                    : slots_.size();
}

void Channel::Run(Invoker invoke, const void* args) {
    // Handlers added while this runs are past `count`; dead slots keep their handler until the
    // outermost send is over, so a handler may remove itself while it runs.
    const std::size_t count = slots_.size();
    ++depth_;
    for (std::size_t i = 0; i < count; ++i) {
        if (Dead(slots_[i])) {
            hasDead_ = true;
            continue;
        }
        // Refers to the heap object, not to its slot, because a handler that subscribes may make
        // slots_ reallocate while it runs.
        HandlerBase& handler = *slots_[i].handler;
        // A failing handler must not stop the ones after it, nor leave depth_ raised, which would
        // block compaction from then on.
        try {
            invoke(handler, args);
        } catch (const std::exception& error) {
            log::Error("Handler of event \"{}\" failed: {}", name_, error.what());
        } catch (...) {
            log::Error("Handler of event \"{}\" failed", name_);
        }
    }
    if (--depth_ == 0 && hasDead_) {
        Compact();
    }
}

void Channel::Compact() {
    // Handlers are destroyed only after the list is consistent again: a handler's captures may
    // hold subscriptions that come back here.
    std::vector<std::unique_ptr<HandlerBase>> doomed;
    // Moving the handler out leaves null in the slot, which is how erase_if finds it below. Keys
    // 1, 2, 3 with 2 dead become 1, 3, still sorted for IndexOf.
    for (Slot& slot : slots_) {
        if (Dead(slot)) {
            doomed.push_back(std::move(slot.handler));
        }
    }
    std::erase_if(slots_, [](const Slot& slot) { return slot.handler == nullptr; });
    hasDead_ = false;
}

} // namespace detail

Subscription::Subscription(Subscription&& other) noexcept
    : channel_(std::move(other.channel_)), key_(std::exchange(other.key_, 0)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The handler held so far is removed first; once its key is overwritten, nothing here
        // could unsubscribe it.
        Reset();
        channel_ = std::move(other.channel_);
        key_ = std::exchange(other.key_, 0);
    }
    return *this;
}

void Subscription::Reset() {
    // The key is cleared before Remove, which may destroy the handler and run code from its
    // captures; a nested Reset then finds 0 and removes nothing.
    const std::uint64_t key = std::exchange(key_, 0);
    if (auto channel = channel_.lock(); channel && key != 0) {
        channel->Remove(key);
    }
    channel_.reset();
}

bool Subscription::Active() const {
    auto channel = channel_.lock();
    return channel && key_ != 0 && channel->Has(key_);
}

namespace {
EventNames& Names() {
    // Built on the first call and shared by every bus, so an id means the same name in all of
    // them.
    static EventNames names;
    return names;
}
} // namespace

EventBus& EventBus::Instance() {
    static EventBus bus;
    return bus;
}

EventId EventBus::Intern(std::string_view name) {
    return Names().Intern(name);
}

std::string_view EventBus::NameOf(EventId id) {
    return Names().NameOf(id);
}

EventBus::ChannelPtr& EventBus::IdChannel(EventId id) {
    // A new id gets a null entry here, filled just below, so even a send without subscribers
    // creates the channel.
    ChannelPtr& channel = ids_[id];
    if (!channel) {
        const std::string_view name = NameOf(id);
        channel =
            std::make_shared<detail::Channel>(name.empty() ? fmt::format("#{}", id) : std::string(name));
    }
    return channel;
}

EventBus::ChannelPtr& EventBus::NamedChannel(std::string_view name) {
    auto found = names_.find(name);
    if (found == names_.end()) {
        found = names_.emplace(std::string(name), std::make_shared<detail::Channel>(std::string(name))).first;
    }
    return found->second;
}

} // namespace engine
