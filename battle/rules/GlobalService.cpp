/*
 * Builds a fresh attribute set in which every value starts at 1 except EXT_BOSS_AMOUNT, which
 * starts at 0. Only DRAK_RANGE gets a listener here, which passes each new value to the event bus.
 */
#include "battle/rules/GlobalService.h"

#include "shell/GameEvents.h"

using GameConfig::Enum::AttributeGlobal;

std::shared_ptr<Attributes> GlobalService::NewAttributes() {
    std::shared_ptr<Attributes> set = Attributes::New();
    // The listener captures nothing, so it does not depend on the service that holds the set.
    set->AddAttribute<float>(static_cast<int>(AttributeGlobal::DRAK_RANGE), 1.0f)
        ->AddChangeListener([](float value, float, int) {
            engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnDrakRangeChange, value);
        });
    for (auto [id, value] :
         {std::pair{AttributeGlobal::PRE_MONSTER_SPEED, 1.0f},
          std::pair{AttributeGlobal::PRE_MONSTER_DAMAGE, 1.0f},
          std::pair{AttributeGlobal::PRE_MONSTER_HP, 1.0f}, std::pair{AttributeGlobal::PRE_DROP_EXP, 1.0f},
          std::pair{AttributeGlobal::PRE_GEN_BOX, 1.0f}, std::pair{AttributeGlobal::EXT_BOSS_AMOUNT, 0.0f}}) {
        set->AddAttribute<float>(static_cast<int>(id), value);
    }
    return set;
}
