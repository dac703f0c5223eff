#pragma once

#include "battle/rules/SkillModify.h"
#include "battle/world/Behaviours.h"
#include "battle/world/ServiceBase.h"
#include "config/battle/ModifyTables.h"
#include "shell/MemoryClassFactory.h"

#include <map>
#include <memory>
#include <vector>

// The skill kinds of the battle, and the modifiers injected into the hero's skills during it.
class SkillService final : public ServiceBase {
public:
    using Factory = MemoryClassFactory<GameConfig::Enum::SkillType, ISkillBehaviour>;
    using ModFactory = MemoryClassFactory<GameConfig::Enum::SkillModifyType, IModifier>;
    using EffectList = IModifier::EffectList;

    // Registers the six skill kinds and the three modifier kinds.
    SkillService();

    // The InSkill row; null, logged, for an id without one.
    static const GameConfig::Internal::SkillCfg* GetConfig(int id);
    // A pooled behaviour of the kind, or null for a kind without a class; the caller owns it
    // until it hands it back with Release.
    ISkillBehaviour* GetBehaviourt(GameConfig::Enum::SkillType type) {
        return factory.Create(type).release();
    }
    Factory& SkillFactory() { return factory; }

    // One modifier per entry of the row, for the skill ids in `targets`; they last the battle.
    void InjectSkill(const std::vector<int>& targets,
                     const GameConfig::Internal::EffectModifySkillCfg& source);
    void UnInjectSkil(const IModifier* modifier);
    // The value after every modifier of the type that targets the skill id, in injection order.
    float DoModify(float value, GameConfig::Enum::SkillModifyType type, int target) const;
    EffectList DoModify(EffectList value, GameConfig::Enum::SkillModifyType type, int target) const;

    void OnDestroy() override;
    std::string_view ClassName() const override { return "SkillService"; }

private:
    struct ReleaseModifier {
        void operator()(IModifier* modifier) const { modifier->Release(); }
    };
    using ModifierPtr = std::unique_ptr<IModifier, ReleaseModifier>;

    template <typename T> T Modify(T value, GameConfig::Enum::SkillModifyType type, int target) const;

    Factory factory;
    ModFactory mod_factory;
    std::map<GameConfig::Enum::SkillModifyType, std::vector<ModifierPtr>> injectSkill;
};
