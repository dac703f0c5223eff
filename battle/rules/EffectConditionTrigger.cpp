/*
 * Links a registered condition to the creation of effects, with a cooldown between firings. OnInit
 * registers the condition with the effect service, whose callback leads to AddEffect; OnUpdate
 * runs the cooldown down, and OnExit takes the condition out again. hasTrigger is the shared
 * state: it is set by a firing and cleared once the cooldown has run out.
 */
#include "battle/rules/EffectConditionTrigger.h"

#include "battle/rules/BattleServices.h"
#include "battle/rules/EffectService.h"
#include "config/battle/ConditionTables.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"

void EffectConditionTrigger::OnInit() {
    EffectBase::OnInit();
    hasTrigger = false;
    // The object comes from a pool, so state from its last use is cleared before the row lookup
    // can return early; OnExit then finds no condition to remove.
    cond = nullptr;
    effectEntities.clear();
    config = ConfigMgr::Instance().Tables().InEffectConditionTrigger().GetOrDefault(id);
    if (config == nullptr) {
        engine::log::Error("condition trigger: no InEffectConditionTrigger row {}", id);
        return;
    }
    cd = config->CD;
    if (auto* effects = BattleService<EffectService>()) {
        cond = effects->RegisterCondition(config->Condition,
                                          [self = engine::Handle<EffectConditionTrigger>(this)] {
                                              if (EffectConditionTrigger* trigger = self.Get()) {
                                                  trigger->AddEffect();
                                              }
                                          });
    }
}

void EffectConditionTrigger::AddEffect() {
    // With a CD of 0 the flag is ignored and each firing creates the effects.
    if (config == nullptr || (hasTrigger && config->CD > 0.0f)) {
        return;
    }
    // Set before the effects are made, so a firing caused by their creation is refused while a
    // cooldown applies.
    hasTrigger = true;
    effectEntities.clear();
    for (const auto& info : config->Effects) {
        effectEntities.push_back(GameMgr::Instance().CreateEffect(info, casterEntity, casterEntity,
                                                                  casterEntity, damageRatio, {}));
    }
}

void EffectConditionTrigger::OnUpdate(float dt) {
    EffectBase::OnUpdate(dt);
    if (hasTrigger && config != nullptr) {
        // Time counts only after a firing. With CD 2 and steps of 0.5, the fourth update brings cd
        // to 0 and reopens the trigger.
        cd -= dt;
        if (cd <= 0.0f) {
            hasTrigger = false;
            cd = config->CD;
        }
    }
}

void EffectConditionTrigger::OnExit() {
    effectEntities.clear();
    if (cond != nullptr) {
        if (auto* effects = BattleService<EffectService>()) {
            effects->RemoveCondition(cond);
        }
        cond = nullptr;
    }
}
