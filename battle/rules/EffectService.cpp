#include "battle/rules/EffectService.h"

#include "battle/rules/Buff.h"
#include "engine/core/Log.h"

#include <algorithm>

using GameConfig::Enum::EffectConditionType;

IEffectBehaviour* EffectService::GetBehaviour(const GameConfig::Struct::EffetInfo& effectInfo, int caster,
                                              int ownerEntity, int parent, float damageRatio,
                                              const EffectParamList& effectParams) {
    IEffectBehaviour* behaviour = factory.Create(effectInfo.Type).release();
    if (behaviour == nullptr) {
        return nullptr;
    }
    if (!effectInfo.Params.empty()) {
        behaviour->OnInit(effectInfo.ID, caster, ownerEntity, parent, damageRatio, effectInfo.Params);
    } else {
        behaviour->OnInit(effectInfo.ID, caster, ownerEntity, parent, damageRatio, effectParams);
    }
    return behaviour;
}

std::vector<std::unique_ptr<IEffectCondition>>* EffectService::ListOf(EffectConditionType type) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= ConditionKinds) {
        engine::log::Error("effect condition kind {} is out of range", index);
        return nullptr;
    }
    return &effectConditions[index];
}

IEffectCondition* EffectService::RegisterCondition(const GameConfig::Struct::EffectCondition& condition,
                                                   std::function<void()> action) {
    auto* list = ListOf(condition.Type);
    if (list == nullptr) {
        return nullptr;
    }
    std::unique_ptr<IEffectCondition> made = cond_factory.Create(condition.Type);
    if (made == nullptr) {
        return nullptr;
    }
    IEffectCondition* cond = made.get();
    cond->OnInit(condition.ID, condition.Type, std::move(action));
    list->push_back(std::move(made));
    return cond;
}

void EffectService::RemoveCondition(IEffectCondition* cond) {
    // Found by address alone: a condition already gone is not touched.
    for (auto& list : effectConditions) {
        auto it = std::ranges::find_if(list, [cond](const auto& held) { return held.get() == cond; });
        if (it != list.end()) {
            // Conditions are not reused: one that leaves the registry is discarded.
            std::unique_ptr<IEffectCondition> gone = std::move(*it);
            list.erase(it);
            return;
        }
    }
}

void EffectService::TrackCondition(EffectConditionType type, const std::any& data) {
    auto* list = ListOf(type);
    if (list == nullptr) {
        return;
    }
    std::vector<IEffectCondition*> seen;
    for (const auto& cond : *list) {
        seen.push_back(cond.get());
    }
    std::vector<IEffectCondition*> triggered;
    for (IEffectCondition* cond : seen) {
        cond->OnTrack(data);
        if (cond->IsTrigger()) {
            triggered.push_back(cond);
        }
    }
    for (IEffectCondition* cond : triggered) {
        // An earlier firing may have removed it.
        if (std::ranges::any_of(*list, [cond](const auto& held) { return held.get() == cond; })) {
            cond->OnTriiger();
        }
    }
}

void EffectService::OnDestroy() {
    // Buffs left on the casters of the battle hold effects of this factory.
    Buff::ReleaseAll();
    for (auto& list : effectConditions) {
        list.clear();
    }
    factory.Clear();
    cond_factory.Clear();
}
