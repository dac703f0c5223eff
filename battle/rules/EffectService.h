#pragma once

#include "battle/rules/EffectCondition.h"
#include "battle/world/Behaviours.h"
#include "battle/world/ServiceBase.h"
#include "shell/MemoryClassFactory.h"

#include <any>
#include <array>
#include <functional>
#include <memory>
#include <vector>

// The effect kinds and condition kinds of the battle, and the conditions alive in it.
class EffectService final : public ServiceBase {
public:
    using Factory = MemoryClassFactory<GameConfig::Enum::EffectType, IEffectBehaviour>;
    using CondFactory = MemoryClassFactory<GameConfig::Enum::EffectConditionType, IEffectCondition>;
    static constexpr int ConditionKinds = 12;

    // Registers the effect kinds and every condition kind.
    EffectService();

    // A pooled effect of the reference's kind, initialised with the reference's parameters when it
    // has any, else with the run-time ones; null, logged by the factory, for a kind without a class.
    // The caller owns it until it hands it back with Release.
    IEffectBehaviour* GetBehaviour(const GameConfig::Struct::EffetInfo& effectInfo, int caster,
                                   int ownerEntity, int parent, float damageRatio,
                                   const EffectParamList& effectParams);
    // The same for a kind and id, with the caster as owner and parent.
    IEffectBehaviour* GetBehaviour(GameConfig::Enum::EffectType type, int id, int caster, float damageRatio,
                                   const EffectParamList& effectParams);
    // Filed under its kind until removed; null for a kind without a class.
    IEffectCondition* RegisterCondition(const GameConfig::Struct::EffectCondition& condition,
                                        std::function<void()> action);
    // Does nothing for a condition that is not (or no longer) registered. One removed while
    // conditions fire stays alive until the firing is over, without its action, and does not fire.
    void RemoveCondition(IEffectCondition* cond);
    // Every live condition of the kind sees the event first; then those satisfied fire in order.
    void TrackCondition(GameConfig::Enum::EffectConditionType type, const std::any& data = {});

    // How many conditions of the kind are registered.
    std::size_t LiveConditions(GameConfig::Enum::EffectConditionType type) const {
        const int index = static_cast<int>(type);
        return index >= 0 && index < ConditionKinds ? effectConditions[index].size() : 0;
    }

    Factory& EffectFactory() { return factory; }
    CondFactory& ConditionFactory() { return cond_factory; }

    void OnDestroy() override;
    std::string_view ClassName() const override { return "EffectService"; }

private:
    // What a registered condition's action runs through: cut when the condition leaves.
    struct Link {
        std::function<void()> action;
        bool live = true;
    };
    struct Registered {
        std::unique_ptr<IEffectCondition> cond;
        std::shared_ptr<Link> link;
    };
    using List = std::vector<Registered>;

    List* ListOf(GameConfig::Enum::EffectConditionType type);

    Factory factory;
    CondFactory cond_factory;
    std::array<List, ConditionKinds> effectConditions;
    // Conditions removed during a firing, kept until the outermost firing ends.
    std::vector<std::unique_ptr<IEffectCondition>> retired;
    int firing = 0;
};
