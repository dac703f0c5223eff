#pragma once

#include "battle/world/Behaviours.h"
#include "battle/world/Multicast.h"
#include "battle/world/ServiceBase.h"
#include "shell/MemoryClassFactory.h"

#include <memory>
#include <span>

// The monster kinds of the battle and the attribute sets of new monsters.
class MonsterService final : public ServiceBase {
public:
    using Factory = MemoryClassFactory<GameConfig::Enum::MonsterType, IMonsterBehaviour>;

    // A pooled behaviour of the kind, or null for a kind without a class; the caller owns it
    // until it hands it back with Release.
    IMonsterBehaviour* GetBehaviour(GameConfig::Enum::MonsterType type) {
        return monsterFactory.Create(type).release();
    }
    // The row's attributes scaled by the spawner's ratios and the battle's monster multipliers. A
    // boss's set also reports its hit points and counts it until it dies.
    std::shared_ptr<Attributes> NewAttributes(const GameConfig::Internal::MonsterCfg& cfg,
                                              std::span<const AttrRatio> attrRatio);
    Factory& MonsterFactory() { return monsterFactory; }

    void OnDestroy() override {
        monsterFactory.Clear();
        OnMonsterDieEvent.Clear();
    }
    std::string_view ClassName() const override { return "MonsterService"; }

    // Kill every monster in the next monster frame.
    bool IsSeckill = false;
    // Bosses made and not yet dead.
    int BossCount = 0;
    // Raised with the entity of every monster that dies.
    Multicast<int> OnMonsterDieEvent;

private:
    // The last boss's death ends the boss phase and clears the field.
    void OnBossDie();

    Factory monsterFactory;
};
