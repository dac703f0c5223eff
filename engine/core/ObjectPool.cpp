/*
 * Keeps returned objects in one first-in, first-out queue per concrete class, ready for reuse.
 * Take, Return and Drop find their queue through QueueOf, which holds queuesMutex_ only for the
 * lookup, and then work under that queue's own lock.
 */
#include "engine/core/ObjectPool.h"

#include <vector>

namespace engine {

ObjectPool& ObjectPool::Shared() {
    static ObjectPool pool;
    return pool;
}

ObjectPool::Queue& ObjectPool::QueueOf(std::type_index type) {
    std::lock_guard lock(queuesMutex_);
    // Queues sit behind pointers and are not erased, so the returned reference stays valid after
    // the lock is released and the map grows.
    std::unique_ptr<Queue>& queue = queues_[type];
    if (!queue) {
        queue = std::make_unique<Queue>();
    }
    return *queue;
}

std::unique_ptr<IPoolable> ObjectPool::Take(std::type_index type) {
    Queue& queue = QueueOf(type);
    std::lock_guard lock(queue.mutex);
    if (queue.objects.empty()) {
        return nullptr;
    }
    std::unique_ptr<IPoolable> object = std::move(queue.objects.front());
    queue.objects.pop_front();
    return object;
}

void ObjectPool::Return(std::unique_ptr<IPoolable> object) {
    if (!object) {
        return;
    }
    IPoolable& returned = *object;
    returned.Clear();
    // typeid of the reference gives the dynamic class, which the cast in Get relies on.
    Queue& queue = QueueOf(typeid(returned));
    std::lock_guard lock(queue.mutex);
    queue.objects.push_back(std::move(object));
}

void ObjectPool::Drop(std::type_index type) {
    std::deque<std::unique_ptr<IPoolable>> dropped;
    {
        Queue& queue = QueueOf(type);
        std::lock_guard lock(queue.mutex);
        dropped.swap(queue.objects);
    }
    // Destroyed outside the lock: a destructor may return other objects to the pool.
}

void ObjectPool::Clear() {
    std::vector<std::type_index> types;
    {
        std::lock_guard lock(queuesMutex_);
        for (const auto& [type, queue] : queues_) {
            types.push_back(type);
        }
    }
    // Drop locks queuesMutex_ again through QueueOf, so the types are copied first and the lock
    // released.
    for (std::type_index type : types) {
        Drop(type);
    }
}

} // namespace engine
