#pragma once

#include "battle/world/Behaviours.h"
#include "battle/world/Multicast.h"
#include "battle/world/ServiceBase.h"
#include "engine/events/EventBus.h"
#include "shell/MemoryClassFactory.h"
#include "shell/TimeLineEvent.h"

#include <memory>
#include <span>

// The monster kinds of the battle and the attribute sets of new monsters.
class MonsterService final : public ServiceBase {
public:
    using Factory = MemoryClassFactory<GameConfig::Enum::MonsterType, IMonsterBehaviour>;

    // Registers every monster kind and listens for the timeline's kill-all.
    MonsterService();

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

    // Tells the listeners of OnMonsterDieEvent, when there are any.
    void OnMonsterDie(int entity) const;

    void OnDestroy() override;
    std::string_view ClassName() const override { return "MonsterService"; }

    // Kill every monster in the next monster frame.
    bool IsSeckill = false;
    // Kill every monster without bomb immunity in the next monster frame.
    bool IsBomb = false;
    // Bosses made and not yet dead.
    int BossCount = 0;
    // Living monsters, neutral ones aside, as of the last monster frame.
    int MonsterAmount = 0;
    // The dying monster's entity, before it is removed.
    Multicast<int> OnMonsterDieEvent;

private:
    // The last boss's death ends the boss phase and clears the field.
    void OnBossDie();
    void OnTimeLineEvent(TimeLineEvent e);

    Factory monsterFactory;
    engine::Subscription timeLine;
};
