#pragma once

#include "meta/ModuleDefine.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace GameModule {

// (type, new value, change, reason as a ChangeReason value)
using CurrencyChange = std::function<void(PlayerCurrencyType, float, float, int)>;

// One currency of the player, with an optional maximum and a change event.
class PlayerCurrency {
public:
    // The starting value is set before the maximum, so it is never cut.
    PlayerCurrency(PlayerCurrencyType type, float value, float max);

    PlayerCurrencyType Type() const { return _type; }
    float Value() const { return _vaule; }
    float Max() const { return _max; }
    void SetMax(float max) { _max = max; }

    // Cut to the maximum when there is one (> 0). The event fires on every call, even unchanged. A
    // value that is not finite is refused with a logged error: it would spoil the saved record.
    void SetValue(float value, ChangeReason reason);
    // Add, Cost and Enough refuse an amount that is negative or not finite, with a logged error.
    void Add(float value, ChangeReason reason);
    // False, and nothing changes, when `value` exceeds what there is.
    bool Cost(float value, ChangeReason reason);
    bool Enough(float value) const;

    // Listeners run in the order added; the id removes one.
    int AddListener(CurrencyChange listener);
    void RemoveListener(int id);
    void ClearListeners() { listeners_.clear(); }

private:
    bool Acceptable(float amount, std::string_view operation) const;

    PlayerCurrencyType _type;
    float _vaule = 0.0f;
    float _max = 0.0f;
    std::vector<std::pair<int, CurrencyChange>> listeners_;
    int nextId_ = 1;
};

} // namespace GameModule
