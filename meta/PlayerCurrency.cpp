/*
 * Holds one currency balance, keeps it under its cap and tells listeners of changes. Add and Cost
 * check their amount and then go through SetValue, where capping and notification happen.
 */
#include "meta/PlayerCurrency.h"

#include "engine/core/Log.h"
#include "engine/core/Refuse.h"

#include <algorithm>
#include <cmath>

namespace GameModule {

PlayerCurrency::PlayerCurrency(PlayerCurrencyType type, float value, float max) : _type(type) {
    SetValue(value, ChangeReason::Normal);
    // Set after the value, so the starting value is not held to this cap.
    _max = max;
}

void PlayerCurrency::SetValue(float value, ChangeReason reason) {
    if (!std::isfinite(value)) {
        engine::log::Error("currency {}: the value {} is refused", static_cast<int>(_type), value);
        return;
    }
    const float old = _vaule;
    // A cap of zero or less means no limit. With 80 held and a cap of 100, adding 50 gives 100,
    // and listeners are told a change of 20.
    _vaule = _max > 0.0f && value > _max ? _max : value;
    if (listeners_.empty())
        return;
    // A listener may add or remove listeners; this change goes to those there when it started.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners)
        listener(_type, _vaule, _vaule - old, static_cast<int>(reason));
}

bool PlayerCurrency::Acceptable(float amount, std::string_view operation) const {
    if (std::isfinite(amount) && amount >= 0.0f)
        return true;
    return engine::Refuse(false, "currency {}: {} of {} is refused", static_cast<int>(_type), operation,
                          amount);
}

void PlayerCurrency::Add(float value, ChangeReason reason) {
    if (Acceptable(value, "an addition"))
        SetValue(_vaule + value, reason);
}

bool PlayerCurrency::Cost(float value, ChangeReason reason) {
    // An exact price passes: 50 from 50 leaves 0.
    if (!Acceptable(value, "a cost") || value > _vaule)
        return false;
    SetValue(_vaule - value, reason);
    return true;
}

bool PlayerCurrency::Enough(float value) const {
    return Acceptable(value, "a test") && value <= _vaule;
}

int PlayerCurrency::AddListener(CurrencyChange listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    // Ids only count up, so a removed listener's id is not handed out again.
    return nextId_++;
}

void PlayerCurrency::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

} // namespace GameModule
