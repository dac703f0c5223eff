#pragma once

#include "engine/core/ObjectPool.h"
#include "engine/scene/Handle.h"

#include <glm/vec2.hpp>

#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

// What a set holds its cells through, whatever their value type.
class IAttribute : public engine::IPoolable {
public:
    virtual std::type_index GetType() const = 0;
    virtual void Dirty() = 0;
    virtual void UpdateValue() = 0;
    // Back to the object pool, which clears the cell.
    virtual void Release() = 0;
};

namespace attribute_detail {

template <typename T> bool SameValue(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>) {
        return a == b || (std::isnan(a) && std::isnan(b));
    } else {
        return a == b;
    }
}

// Two-vectors compare per component; a NaN component never equals.
inline bool SameValue(const glm::vec2& a, const glm::vec2& b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace attribute_detail

// One attribute: a base value, a chain of formulas giving the effective value, and listeners.
// Pooled: a cell handed out again is a new cell to its handles, so a link or listener kept past
// the cell's release finds nothing rather than another owner's cell.
template <typename T> class Attribute final : public IAttribute, public engine::Handled {
public:
    using AttributeChange = std::function<void(T newValue, T oldValue, int reason)>;
    // One link of the chain: reads the base value and may overwrite the running value. Links are
    // told apart by their owner, so an owner can take its own link out again.
    struct FormulaFuncion {
        const void* owner = nullptr;
        std::function<void(T baseValue, T& value)> fn;
    };

    static Attribute* New(T t) {
        Attribute* cell = engine::ObjectPool::Shared().Get<Attribute>().release();
        cell->baseValue = t;
        cell->shadow = t;
        cell->isDirty = true;
        return cell;
    }

    void Release() override { engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(this)); }
    void Clear() override {
        RenewHandle();
        baseValue = T{};
        shadow = T{};
        isDirty = true;
        onValueChange.clear();
        onFormula.clear();
    }
    std::type_index GetType() const override { return typeid(T); }
    void Dirty() override { isDirty = true; }

    T Value() {
        if (onFormula.empty()) {
            return baseValue;
        }
        if (isDirty) {
            Recompute();
        }
        return shadow;
    }
    Attribute& SetValue(T value, int reason = 0) {
        if (attribute_detail::SameValue(value, baseValue)) {
            return *this;
        }
        const T old = baseValue;
        baseValue = value;
        isDirty = true;
        Notify(value, old, reason);
        return *this;
    }
    void UpdateValue() override {
        if (!onFormula.empty()) {
            Recompute();
        }
    }
    T BaseValue() const { return baseValue; }

    Attribute& AddFormular(FormulaFuncion formula) {
        onFormula.push_back(std::move(formula));
        isDirty = true;
        return *this;
    }
    // The last link of that owner goes; the cell is dirty afterwards whether or not one was found.
    // When the last link of all goes, the effective value is the base value again, and listeners
    // hear of it: no later recomputation would, as an empty chain computes nothing.
    Attribute& RemoveFormular(const void* owner) {
        for (auto it = onFormula.rbegin(); it != onFormula.rend(); ++it) {
            if (it->owner == owner) {
                onFormula.erase(std::next(it).base());
                if (onFormula.empty()) {
                    Settle(baseValue);
                }
                break;
            }
        }
        isDirty = true;
        return *this;
    }
    Attribute& AddChangeListener(AttributeChange change, const void* owner = nullptr) {
        onValueChange.push_back({owner, std::move(change)});
        return *this;
    }
    Attribute& RemoveListener(const void* owner) {
        for (auto it = onValueChange.rbegin(); it != onValueChange.rend(); ++it) {
            if (it->owner == owner) {
                onValueChange.erase(std::next(it).base());
                break;
            }
        }
        return *this;
    }
    Attribute& ClearListner() {
        onValueChange.clear();
        return *this;
    }

private:
    struct Listener {
        const void* owner;
        AttributeChange fn;
    };

    void Recompute() {
        isDirty = false;
        T value = baseValue;
        for (size_t i = 0; i < onFormula.size(); ++i) {
            onFormula[i].fn(baseValue, value);
        }
        Settle(value);
    }
    void Settle(T value) {
        if (attribute_detail::SameValue(value, shadow)) {
            return;
        }
        const T old = shadow;
        shadow = value;
        Notify(value, old, 0);
    }
    void Notify(T value, T old, int reason) {
        // A listener may add or drop listeners; those added now hear the next change.
        const std::vector<Listener> listeners = onValueChange;
        for (const Listener& listener : listeners) {
            listener.fn(value, old, reason);
        }
    }

    T baseValue{};
    T shadow{};
    bool isDirty = true;
    std::vector<Listener> onValueChange;
    std::vector<FormulaFuncion> onFormula;
};

// A cell that may have gone back to the pool since it was taken: reads null then.
template <typename T> using AttributeRef = engine::Handle<Attribute<T>>;
