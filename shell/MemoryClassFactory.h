#pragma once

#include "engine/core/ObjectPool.h"
#include "shell/FactoryTable.h"

#include <concepts>
#include <memory>
#include <typeindex>

template <typename T2> struct MemoryClassMaker {
    std::type_index type;
    std::unique_ptr<T2> (*get)();
};

// A ClassFactory whose instances come from the shared object pool and go back to it with Remove.
template <typename T1, typename T2>
class MemoryClassFactory : private FactoryTable<T1, MemoryClassMaker<T2>> {
    static_assert(std::has_virtual_destructor_v<T2>, "products are owned through their base");

public:
    MemoryClassFactory() = default;

    template <typename T3>
    requires std::derived_from<T3, T2> && std::derived_from<T3, engine::IPoolable> &&
        std::default_initializable<T3>
            MemoryClassFactory& Register(const T1& id) {
        this->template Add<T3>(id, MemoryClassMaker<T2>{typeid(T3), []() -> std::unique_ptr<T2> {
                                                            return engine::ObjectPool::Shared().Get<T3>();
                                                        }});
        return *this;
    }

    // A queued instance of the registered class when the pool holds one, else a new one.
    std::unique_ptr<T2> Create(const T1& id) const {
        const MemoryClassMaker<T2>* maker = this->template Find<T2>(id);
        return maker != nullptr ? maker->get() : nullptr;
    }

    // Hands the instance back to the pool, which clears it and keeps it for the next Create.
    void Remove(std::unique_ptr<T2> obj) {
        if (obj == nullptr) {
            return;
        }
        auto* poolable = dynamic_cast<engine::IPoolable*>(obj.get());
        if (poolable == nullptr) {
            engine::log::Error("{} handed back is not poolable; destroyed", TypeFullName<T2>());
            return;
        }
        obj.release();
        engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(poolable));
    }

    // Drops the queued instances of every registered class, then forgets the registrations.
    void Clear() {
        for (const auto& [id, maker] : this->factor) {
            engine::ObjectPool::Shared().Drop(maker.type);
        }
        this->factor.clear();
    }
};
