#pragma once

#include "battle/world/Behaviours.h"
#include "battle/world/ServiceBase.h"
#include "shell/MemoryClassFactory.h"

// The skill kinds of the battle.
class SkillService final : public ServiceBase {
public:
    using Factory = MemoryClassFactory<GameConfig::Enum::SkillType, ISkillBehaviour>;

    // A pooled behaviour of the kind, or null for a kind without a class; the caller owns it
    // until it hands it back with Release.
    ISkillBehaviour* GetBehaviourt(GameConfig::Enum::SkillType type) {
        return factory.Create(type).release();
    }
    Factory& SkillFactory() { return factory; }

    void OnDestroy() override { factory.Clear(); }
    std::string_view ClassName() const override { return "SkillService"; }

private:
    Factory factory;
};
