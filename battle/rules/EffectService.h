#pragma once

#include "battle/world/Behaviours.h"
#include "battle/world/ServiceBase.h"
#include "shell/MemoryClassFactory.h"

#include <any>
#include <array>
#include <functional>
#include <memory>
#include <vector>

// A condition that counts battle events of one kind and runs its action when its threshold is met.
class IEffectCondition : public IMemoryDispose {
public:
    virtual void OnInit(int id, GameConfig::Enum::EffectConditionType type, std::function<void()> action) = 0;
    virtual bool IsTrigger() = 0;
    virtual void OnTrack(const std::any& data) = 0;
    virtual void OnTriiger() = 0;
    virtual GameConfig::Enum::EffectConditionType GetCondType() const = 0;
};

// The effect kinds and condition kinds of the battle, and the conditions alive in it.
class EffectService final : public ServiceBase {
public:
    using Factory = MemoryClassFactory<GameConfig::Enum::EffectType, IEffectBehaviour>;
    using CondFactory = MemoryClassFactory<GameConfig::Enum::EffectConditionType, IEffectCondition>;
    static constexpr int ConditionKinds = 12;

    // A pooled effect of the reference's kind, initialised with the reference's parameters when it
    // has any, else with the run-time ones; null for a kind without a class. The caller owns it
    // until it hands it back with Release.
    IEffectBehaviour* GetBehaviour(const GameConfig::Struct::EffetInfo& effectInfo, int caster,
                                   int ownerEntity, int parent, float damageRatio,
                                   const EffectParamList& effectParams);
    // Filed under its kind until removed; null for a kind without a class.
    IEffectCondition* RegisterCondition(const GameConfig::Struct::EffectCondition& condition,
                                        std::function<void()> action);
    // Does nothing for a condition that is not (or no longer) registered.
    void RemoveCondition(IEffectCondition* cond);
    // Every live condition of the kind sees the event first; then those satisfied fire in order.
    void TrackCondition(GameConfig::Enum::EffectConditionType type, const std::any& data = {});

    Factory& EffectFactory() { return factory; }
    CondFactory& ConditionFactory() { return cond_factory; }

    void OnDestroy() override;
    std::string_view ClassName() const override { return "EffectService"; }

private:
    std::vector<std::unique_ptr<IEffectCondition>>* ListOf(GameConfig::Enum::EffectConditionType type);

    Factory factory;
    CondFactory cond_factory;
    std::array<std::vector<std::unique_ptr<IEffectCondition>>, ConditionKinds> effectConditions;
};
