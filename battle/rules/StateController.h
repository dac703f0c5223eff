#pragma once

#include "engine/core/ObjectPool.h"

#include <map>
#include <memory>
#include <typeindex>

namespace GameComponents::Common {
struct TransformComponent;
}
namespace GameComponents::Physic2D {
struct RigBodyComponent;
}

// One state of an owner's state machine; every step does nothing here.
template <typename T> class StateBase {
public:
    virtual ~StateBase() = default;
    virtual void OnEnter() {}
    virtual void OnExit() {}
    virtual void OnClear() {}
    virtual void OnUpdate(float, GameComponents::Common::TransformComponent&,
                          GameComponents::Physic2D::RigBodyComponent&) {}

    T* owner = nullptr;
};

// A state machine with one state per class. Pooled: the pool clears it on return.
template <typename T> class StateController final : public engine::IPoolable {
public:
    // False, and nothing filed, for a second state of the same class.
    bool AddState(std::unique_ptr<StateBase<T>> state, bool isStart) {
        StateBase<T>* added = state.get();
        if (!states.emplace(std::type_index(typeid(*added)), std::move(state)).second) {
            return false;
        }
        if (isStart) {
            added->OnEnter();
            current = added;
        }
        return true;
    }
    // A class never filed leaves the machine on the state it just left.
    template <typename TState> void ChangeState() {
        if (current != nullptr) {
            current->OnExit();
        }
        if (auto it = states.find(std::type_index(typeid(TState))); it != states.end()) {
            current = it->second.get();
            current->OnEnter();
        }
    }
    void Update(float dt, GameComponents::Common::TransformComponent& transform,
                GameComponents::Physic2D::RigBodyComponent& rigBody) {
        if (current != nullptr) {
            current->OnUpdate(dt, transform, rigBody);
        }
    }
    template <typename TState> TState* GetState() const {
        auto it = states.find(std::type_index(typeid(TState)));
        return it != states.end() ? static_cast<TState*>(it->second.get()) : nullptr;
    }
    StateBase<T>* Current() const { return current; }
    void Clear() override {
        for (auto& [type, state] : states) {
            state->OnClear();
        }
        states.clear();
        current = nullptr;
    }

private:
    std::map<std::type_index, std::unique_ptr<StateBase<T>>> states;
    StateBase<T>* current = nullptr;
};
