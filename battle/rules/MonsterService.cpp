/*
 * Maps monster types to behaviour classes, builds the attribute set of a new monster and keeps
 * count of the living bosses. NewAttributes fills a set from the row, scales it and, for bosses,
 * attaches listeners that report health and lead to OnBossDie. The last boss's death switches the
 * battle procedure back to Normal and removes the fence. A KILL_ALL timeline event raises the same
 * IsSeckill flag as that death does.
 */
#include "battle/rules/MonsterService.h"

#include "battle/bridge/AttrCharFormula.h"
#include "battle/rules/GlobalService.h"
#include "battle/rules/MapService.h"
#include "battle/rules/MonsteerSimpleAI.h"
#include "battle/rules/MonsterKinds.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameProcedureDefine.h"
#include "battle/world/GameService.h"
#include "shell/BattleEventStruct.h"
#include "shell/GameEvents.h"
#include "shell/ScreenEffect.h"

#include <string>

using Attr = GameConfig::Enum::Attribute;
using GameConfig::Enum::AttributeGlobal;
using GameConfig::Enum::MonsterType;

namespace {

// Attributes the row doesn't have are passed over, so a ratio can't create one.
void Scale(Attributes& set, Attr id, float by) {
    if (set.Has(id)) {
        set.SetValue(id, set.GetValue(id) * by);
    }
}

} // namespace

MonsterService::MonsterService() {
    monsterFactory.Register<MonsterNormal>(MonsterType::NORMAL)
        .Register<MonsterRemotely>(MonsterType::REMOTELY)
        .Register<MonsterBase>(MonsterType::BOX)
        .Register<MonsterRush>(MonsterType::RUSH)
        .Register<MonsterNormal>(MonsterType::ADVANCED)
        .Register<MonsterNormal>(MonsterType::ELITE)
        .Register<MonsteerSimpleAI>(MonsterType::BOSS1)
        .Register<MonsteerSimpleAI>(MonsterType::BOSS2)
        .Register<MonsteerSimpleAI>(MonsterType::BOSS3)
        .Register<MonsterBase>(MonsterType::NEUTRAL);
    // The handler captures this, so the subscription must not outlive the service; OnDestroy
    // resets it.
    timeLine = engine::EventBus::Instance().Subscribe(GameEvents::BattleEvent::Get().OnTimeLineEvent,
                                                      [this](TimeLineEvent e) { OnTimeLineEvent(e); });
}

void MonsterService::OnTimeLineEvent(TimeLineEvent e) {
    if (e != TimeLineEvent::KILL_ALL) {
        return;
    }
    IsSeckill = true;
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().ShowScreenEffect, ScreenEffect::Flush);
}

void MonsterService::OnMonsterDie(int entity) const {
    if (!OnMonsterDieEvent.Empty()) {
        OnMonsterDieEvent(entity);
    }
}

void MonsterService::OnDestroy() {
    monsterFactory.Clear();
    timeLine.Reset();
    OnMonsterDieEvent.Clear();
}

// The order matters: row values, then the caller's ratios, then the battle-wide factors, and only
// then the copies of HP. A row HP of 100 with a ratio of 1.5 and a PRE_MONSTER_HP of 0.8 goes to
// 150 and then 120.
std::shared_ptr<Attributes> MonsterService::NewAttributes(const GameConfig::Internal::MonsterCfg& cfg,
                                                          std::span<const AttrRatio> attrRatio) {
    std::shared_ptr<Attributes> set = Attributes::New();
    for (const auto& attribute : cfg.Attributes) {
        set->AddAttribute(attribute.Type, attribute.Value);
    }
    for (const AttrRatio& ratio : attrRatio) {
        Scale(*set, static_cast<Attr>(ratio.attribute), ratio.ratio);
    }
    const GameService* service = GameMgr::Instance().Service();
    if (const GlobalService* global = service != nullptr ? service->GetService<GlobalService>() : nullptr) {
        const Attributes& battle = *global->attributes;
        Scale(*set, Attr::HP, battle.GetValue(AttributeGlobal::PRE_MONSTER_HP));
        Scale(*set, Attr::MOVE_SPEED, battle.GetValue(AttributeGlobal::PRE_MONSTER_SPEED));
        Scale(*set, Attr::DAMAGE, battle.GetValue(AttributeGlobal::PRE_MONSTER_DAMAGE));
    }
    set->AddAttribute<bool>(AttrCharMap::IS_LIVE, true, AttrCharFormula::AttrIsLive);
    set->AddAttribute<glm::vec2>(AttrCharMap::DIRECTION, glm::vec2(0.0f, 1.0f));
    // Current and maximum health both start from the scaled value. Reading it any earlier would
    // miss the factors above.
    const float hp = set->GetValue(Attr::HP);
    set->AddAttribute<float>(AttrCharMap::HP, hp);
    set->AddAttribute<float>(AttrCharMap::MAX_HP, hp);
    const bool special = cfg.Type == MonsterType::ELITE || cfg.Type == MonsterType::BOSS1 ||
                         cfg.Type == MonsterType::BOSS2 || cfg.Type == MonsterType::BOSS3;
    set->AddAttribute<bool>(AttrCharMap::IS_SPECIAL_MONSTER, special);
    if (cfg.Type == MonsterType::BOSS1 || cfg.Type == MonsterType::BOSS2 || cfg.Type == MonsterType::BOSS3) {
        set->GetAttribute<float>(AttrCharMap::HP)
            ->AddChangeListener([max = hp, name = std::to_string(cfg.ID)](float current, float, int) {
                engine::EventBus::Instance().Send(
                    GameEvents::BattleEvent::Get().OnBossHPChange,
                    GameEvents::BattleEventStruct::BossHPChange{max, current, name});
            });
        // The boss is counted when its attributes are built, and only its IS_LIVE listener takes
        // it off again. A boss set built without a monster to die would keep the count above 0 and
        // the fence up.
        BossCount += 1;
        // This listener captures the service itself, so the service has to outlive the boss's
        // attributes.
        set->GetAttribute<bool>(AttrCharMap::IS_LIVE)->AddChangeListener([this](bool live, bool, int) {
            if (!live) {
                OnBossDie();
            }
        });
        set->AddAttribute<bool>(AttrCharMap::IMMUNE_CTRL, true);
    }
    return set;
}

// Each boss death adds to the statistics, but only the last one ends the fight. With two bosses,
// the first death takes the count to 1 and stops there; the second takes it to 0 and runs the
// block below.
void MonsterService::OnBossDie() {
    BossCount -= 1;
    const GameService* service = GameMgr::Instance().Service();
    if (StatisticsService* statistics = service != nullptr ? service->GetStatisticsService() : nullptr) {
        statistics->SetBossKills(statistics->BossKills() + 1);
    }
    if (BossCount <= 0) {
        engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().ChangeProcedure,
                                          GameProcedure::GameProcedureDefine::Normal);
        IsSeckill = true;
        if (MapService* map = service != nullptr ? service->GetService<MapService>() : nullptr) {
            map->RemoveAirBounds();
        }
    }
}
