#pragma once

#include "engine/scene/Handle.h"

#include <memory>

namespace engine {

class SceneObject;

// Behaviour or data attached to a scene object. Copied when the object is duplicated.
class Component : public Handled {
public:
    Component() = default;
    Component(const Component& other) : Handled(other) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    SceneObject* Owner() const { return owner_; }

    virtual std::unique_ptr<Component> Clone() const = 0;
    // Called once the whole tree the component arrived with exists.
    virtual void OnAwake() {}
    // Active-in-hierarchy of the owner changed.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // The owner is about to be freed at the end of the frame.
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
};

// Gives a component its Clone from its copy constructor.
template <typename Derived, typename Base = Component> class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

} // namespace engine
