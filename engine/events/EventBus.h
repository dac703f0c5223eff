#pragma once

#include "engine/core/Lifetime.h"
#include "engine/events/EventNames.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

// One instance per argument list; its address is the tag, so a signature check is a pointer compare.
struct Signature {
    std::string (*describe)();
};

std::string DescribeTypes(std::initializer_list<const std::type_info*> types);

template <typename... Args> std::string DescribeArgs() {
    return DescribeTypes({&typeid(Args)...});
}

template <typename... Args> inline constexpr Signature kSignature{&DescribeArgs<Args...>};

template <typename... Args> struct TypeList {};

// The argument list a handler takes, read off its call operator.
template <typename F> struct CallableArgs : CallableArgs<decltype(&F::operator())> {};
template <typename R, typename... A> struct CallableArgs<R (*)(A...)> {
    using Types = TypeList<std::decay_t<A>...>;
};
template <typename R, typename C, typename... A>
struct CallableArgs<R (C::*)(A...)> : CallableArgs<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct CallableArgs<R (C::*)(A...) const> : CallableArgs<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct CallableArgs<R (C::*)(A...) noexcept> : CallableArgs<R (*)(A...)> {};
template <typename R, typename C, typename... A>
struct CallableArgs<R (C::*)(A...) const noexcept> : CallableArgs<R (*)(A...)> {};
template <typename R, typename... A> struct CallableArgs<R (*)(A...) noexcept> : CallableArgs<R (*)(A...)> {};

struct HandlerBase {
    virtual ~HandlerBase() = default;
};

template <typename... Args> struct Handler : HandlerBase { virtual void Call(const Args&... args) = 0; };

template <typename F, typename... Args> struct HandlerOf final : Handler<Args...> {
    explicit HandlerOf(F f) : fn(std::move(f)) {}
    void Call(const Args&... args) override { fn(args...); }
    F fn;
};

// The handlers of one event, in subscription order.
class Channel {
public:
    using Invoker = void (*)(HandlerBase& handler, const void* args);

    explicit Channel(std::string name) : name_(std::move(name)) {}
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Fixes the signature on first use; a different one is logged and refused.
    bool Accepts(const Signature* signature, std::string_view what);
    std::uint64_t Add(LifeToken owner, std::unique_ptr<HandlerBase> handler);
    void Remove(std::uint64_t key);
    bool Has(std::uint64_t key) const;
    void Run(Invoker invoke, const void* args);

private:
    struct Slot {
        std::uint64_t key;
        bool live;
        LifeToken owner;
        std::unique_ptr<HandlerBase> handler;
    };
    bool Dead(const Slot& slot) const { return !slot.live || slot.owner.Expired(); }
    // slots_.size() when the key is not there.
    std::size_t IndexOf(std::uint64_t key) const;
    void Compact();

    std::string name_;
    const Signature* signature_ = nullptr;
    std::vector<Slot> slots_;
    std::uint64_t nextKey_ = 1;
    int depth_ = 0;
    bool hasDead_ = false;
};

} // namespace detail

// Unsubscribes its handler when destroyed or reset; outliving the bus is harmless.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    ~Subscription() { Reset(); }
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void Reset();
    bool Active() const;

private:
    friend class EventBus;
    Subscription(std::weak_ptr<detail::Channel> channel, std::uint64_t key)
        : channel_(std::move(channel)), key_(key) {}

    std::weak_ptr<detail::Channel> channel_;
    std::uint64_t key_ = 0;
};

// Synchronous notifications, main thread only. Each event keeps the argument list (zero to four
// values) of its first subscribe or send; handlers run in subscription order, a handler added
// during a send waits for the next one, and one removed during a send does not run if it has not
// yet. Events addressed by name (SubscribeNamed/SendNamed) are a separate set from the ids.
class EventBus {
public:
    EventBus() = default;
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    static EventBus& Instance();
    static EventId Intern(std::string_view name);
    static std::string_view NameOf(EventId id);

    // Handler arguments are read off the handler; name them explicitly for a generic lambda.
    template <typename... Args, typename F> Subscription Subscribe(EventId id, F&& handler) {
        ChannelPtr& channel = IdChannel(id);
        return Subscription(channel, Add<Args...>(*channel, LifeToken(), std::forward<F>(handler)));
    }
    // Goes silent, and is dropped, once `owner` has expired.
    template <typename... Args, typename F> void Subscribe(EventId id, const LifeToken& owner, F&& handler) {
        Add<Args...>(*IdChannel(id), owner, std::forward<F>(handler));
    }
    template <typename... Args> void Send(EventId id, const Args&... args) {
        Dispatch(*IdChannel(id), args...);
    }

    template <typename... Args, typename F> Subscription SubscribeNamed(std::string_view name, F&& handler) {
        ChannelPtr& channel = NamedChannel(name);
        return Subscription(channel, Add<Args...>(*channel, LifeToken(), std::forward<F>(handler)));
    }
    template <typename... Args, typename F>
    void SubscribeNamed(std::string_view name, const LifeToken& owner, F&& handler) {
        Add<Args...>(*NamedChannel(name), owner, std::forward<F>(handler));
    }
    template <typename... Args> void SendNamed(std::string_view name, const Args&... args) {
        Dispatch(*NamedChannel(name), args...);
    }

private:
    using ChannelPtr = std::shared_ptr<detail::Channel>;

    ChannelPtr& IdChannel(EventId id);
    ChannelPtr& NamedChannel(std::string_view name);

    // Returns the handler's key, 0 when refused.
    template <typename... Args, typename F>
    std::uint64_t Add(detail::Channel& channel, LifeToken owner, F&& handler) {
        if constexpr (sizeof...(Args) == 0) {
            return AddAs(typename detail::CallableArgs<std::decay_t<F>>::Types{}, channel, std::move(owner),
                         std::forward<F>(handler));
        } else {
            return AddAs(detail::TypeList<std::decay_t<Args>...>{}, channel, std::move(owner),
                         std::forward<F>(handler));
        }
    }

    template <typename... Args, typename F>
    std::uint64_t AddAs(detail::TypeList<Args...>, detail::Channel& channel, LifeToken owner, F&& handler) {
        static_assert(sizeof...(Args) <= 4, "events carry at most four arguments");
        if (!channel.Accepts(&detail::kSignature<Args...>, "handler")) {
            return 0;
        }
        using Stored = detail::HandlerOf<std::decay_t<F>, Args...>;
        return channel.Add(std::move(owner), std::make_unique<Stored>(std::forward<F>(handler)));
    }

    template <typename... Args> void Dispatch(detail::Channel& channel, const Args&... args) {
        static_assert(sizeof...(Args) <= 4, "events carry at most four arguments");
        static_assert((!std::is_array_v<Args> && ...), "send a std::string, not a character array");
        if (!channel.Accepts(&detail::kSignature<std::decay_t<Args>...>, "send")) {
            return;
        }
        const std::tuple<const Args&...> packed(args...);
        channel.Run(
            [](detail::HandlerBase& handler, const void* values) {
                std::apply(
                    [&](const Args&... unpacked) {
                        static_cast<detail::Handler<std::decay_t<Args>...>&>(handler).Call(unpacked...);
                    },
                    *static_cast<const std::tuple<const Args&...>*>(values));
            },
            &packed);
    }

    std::unordered_map<EventId, ChannelPtr> ids_;
    std::unordered_map<std::string, ChannelPtr, detail::StringHash, std::equal_to<>> names_;
};

} // namespace engine
