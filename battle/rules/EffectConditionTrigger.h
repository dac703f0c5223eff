#pragma once

#include "battle/rules/EffectBase.h"
#include "config/battle/ConditionTables.h"

#include <vector>

class IEffectCondition;

// Creates its row's effects each time its condition fires, at most once per cooldown. It lives as
// long as its caster.
class EffectConditionTrigger final : public EffectBase {
public:
    using EffectBase::OnInit;
    void OnInit() override;
    void OnUpdate(float dt) override;
    // Unregisters the condition; the effects it made live on.
    void OnExit() override;

private:
    // The condition's action.
    void AddEffect();

    const GameConfig::Internal::EffectConditionTriggerCfg* config = nullptr;
    // Made by the last firing.
    std::vector<int> effectEntities;
    IEffectCondition* cond = nullptr;
    float cd = 0.0f;
    bool hasTrigger = false;
};
