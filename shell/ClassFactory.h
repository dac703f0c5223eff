#pragma once

#include "shell/FactoryTable.h"

#include <concepts>
#include <memory>

// Turns a key into a new instance of the class registered for it.
template <typename T1, typename T2> class ClassFactory : private FactoryTable<T1, std::unique_ptr<T2> (*)()> {
public:
    ClassFactory() = default;

    // Returns the factory so that registrations chain in one expression.
    template <typename T3>
    requires std::derived_from<T3, T2> && std::default_initializable<T3> ClassFactory&
    Register(const T1& id) {
        this->template Add<T3>(id, []() -> std::unique_ptr<T2> { return std::make_unique<T3>(); });
        return *this;
    }

    // Null, and an error line, for a key that was never registered.
    std::unique_ptr<T2> Create(const T1& id) const {
        auto* make = this->template Find<T2>(id);
        return make != nullptr ? (*make)() : nullptr;
    }

    void Clear() { this->factor.clear(); }
};
