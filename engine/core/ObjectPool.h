#pragma once

#include <concepts>
#include <deque>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace engine {

// A plain object that can be reused: the pool calls Clear when the object comes back.
class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void Clear() = 0;
};

// Queues of returned objects, one per concrete class, each with its own lock.
class ObjectPool {
public:
    static ObjectPool& Shared();

    // A queued object of class T, or a new one when none is queued.
    template <std::derived_from<IPoolable> T>
    requires std::default_initializable<T> std::unique_ptr<T> Get() {
        std::unique_ptr<IPoolable> queued = Take(typeid(T));
        if (queued) {
            return std::unique_ptr<T>(static_cast<T*>(queued.release()));
        }
        return std::make_unique<T>();
    }

    // Clears the object and queues it under its own concrete class.
    void Return(std::unique_ptr<IPoolable> object);

    // Destroys every queued object of one class.
    void Drop(std::type_index type);
    // Destroys every queued object of every class.
    void Clear();

private:
    struct Queue {
        std::mutex mutex;
        std::deque<std::unique_ptr<IPoolable>> objects;
    };

    std::unique_ptr<IPoolable> Take(std::type_index type);
    Queue& QueueOf(std::type_index type);

    std::mutex queuesMutex_;
    std::unordered_map<std::type_index, std::unique_ptr<Queue>> queues_;
};

} // namespace engine
