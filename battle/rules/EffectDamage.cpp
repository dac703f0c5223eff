/*
 * Carries one hit from caster to target: it checks both parties, computes the damage, takes the
 * hit points and then produces the consequences. The target's camp decides the path: monsters feed
 * skill totals and kill reports, the hero gains brief protection and may trigger vibration, and
 * neutral targets lose no hit points. Reports go to the effect service, which is optional
 * throughout. The display, text and flash at the end are driven by the row.
 */
#include "battle/rules/EffectDamage.h"

#include "battle/bridge/AttrCharFormula.h"
#include "battle/rules/BattleServices.h"
#include "battle/rules/EffectParmas.h"
#include "battle/rules/EffectService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/anim/FrameContent.h"
#include "config/battle/EffectTables.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "shell/ConfigMgr.h"
#include "shell/GameDefine.h"

using GameComponents::Element::CharacterCamp;
using GameConfig::Enum::DamageType;
using GameConfig::Enum::EffectConditionType;
using GameDefine::ResourcePath;
using GameDefine::ResourcePathDefine;

void EffectDamage::OnUpdate(float) {
    // An effect without run-time parameters has no target, so it ends without looking up its row.
    if (!userParams.empty()) {
        Hit();
    }
    isRunning = false;
}

void EffectDamage::Hit() {
    const auto* config = ConfigMgr::Instance().Tables().InEffectDamage().GetOrDefault(id);
    if (config == nullptr) {
        engine::log::Error("damage effect: no InEffectDamage row {}", id);
        return;
    }
    EffectParmas::TargetInfo targetInfo;
    if (!GetUserParmas(targetInfo)) {
        return;
    }
    const int target = targetInfo.target;
    GameMgr& mgr = GameMgr::Instance();
    auto& pools = mgr.Pool();
    // Either party may have gone since the effect was created. Both must exist and have
    // attributes, because the formula reads the two sets.
    if (!mgr.ExistCaster(casterEntity) || !mgr.ExistCaster(target) ||
        !pools.CasterPool->Get(casterEntity).attributes || !pools.CasterPool->Get(target).attributes) {
        return;
    }
    auto& targetCaster = pools.CasterPool->Get(target);
    Attributes& targetAttrs = *targetCaster.attributes;
    // Written as a negated test so that a NaN is turned away along with zero and negative hit
    // points. A target already down takes no second hit.
    if (!(targetAttrs.GetValue<float>(AttrCharMap::HP) > 0.0f)) {
        return;
    }
    EffectParmas::HitInfo hitInfo;
    glm::vec2 position =
        pools.TransformPool->Has(target) ? pools.TransformPool->Get(target).position : glm::vec2(0.0f);
    // The point of impact, when known, overrides the target's own position for the hurt display
    // and the text.
    if (GetUserParmas(hitInfo)) {
        position = hitInfo.position;
    }
    EffectService* effects = mgr.Service()->GetService<EffectService>();
    const CharacterCamp camp = targetCaster.camp;
    if (camp == CharacterCamp::MONSTER) {
        if (effects != nullptr) {
            // Reported ahead of the damage, so a listener reading the set now sees the hit points
            // from before this hit.
            effects->TrackCondition(EffectConditionType::TARGET_HP, &targetAttrs);
        }
    } else if (camp == CharacterCamp::HERO && targetAttrs.GetValue<bool>(AttrCharMap::IS_DAMAGE_PROTECTED)) {
        // Leaving here skips the rest as well: a protected hero gets no text, no flash and no
        // renewed protection.
        return;
    }
    // The two ratios multiply: 1.5 from the creator and 0.8 from the row give 1.2. The product
    // also helps to choose the text sheet below.
    const float ratio = damageRatio * config->DamageRatio;
    float realDamage = 0.0f;
    bool crit = false;
    bool superCrit = false;
    const float damage =
        AttrCharFormula::CalculateDamage(*pools.CasterPool->Get(casterEntity).attributes, targetAttrs,
                                         config->Type, ratio, realDamage, crit, superCrit);
    if (camp != CharacterCamp::NEUTRAL) {
        // The full damage: hit points may go below zero.
        targetAttrs.SetValue<float>(AttrCharMap::HP, targetAttrs.GetValue<float>(AttrCharMap::HP) - damage);
    }
    if (camp == CharacterCamp::MONSTER && config->Type == DamageType::BULLET) {
        // The parent is looked up as a skill entity, and the skill's running total grows by
        // realDamage, which the formula fills in apart from its return value.
        if (pools.SkillPool->Has(parent) && realDamage > 0.0f) {
            pools.SkillPool->Get(parent).damage += realDamage;
        }
        EffectParmas::BulletInfo bullet;
        // Must follow the subtraction above, since it reads the hit points left after this hit.
        // Without a BulletInfo there is no id to report.
        if (targetAttrs.GetValue<float>(AttrCharMap::HP) < 0.0f && GetUserParmas(bullet) &&
            effects != nullptr) {
            effects->TrackCondition(EffectConditionType::BULLET_KILLS, bullet.id);
        }
    }
    if (camp == CharacterCamp::HERO) {
        // Starts the hero's protection after the damage is applied, so this hit counts in full and
        // the following ones meet the early return above.
        targetAttrs.SetValue<float>(AttrCharMap::DAMAGE_PROTECTED_INTERVAL, HeroProtection);
        targetAttrs.GetAttribute<bool>(AttrCharMap::IS_DAMAGE_PROTECTED)->UpdateValue();
        if (effects != nullptr) {
            effects->TrackCondition(EffectConditionType::HURT, config->Type);
        }
        // Both the row and the game-wide vibration switch must allow it.
        if (config->Vibration && GameMgr::Vibration()) {
            engine::Services::Haptics().Play(engine::HapticImpact::Medium);
        }
    }
    if (camp != CharacterCamp::NEUTRAL && config->HurtRes) {
        mgr.CreateDisplay(config->HurtRes->Type, config->HurtRes->ID, ResourcePath::Effect, position);
    }
    if (config->HasText) {
        int sheet = 0;
        FrameContentMgr::Instance().GetFrameConent(
            ResourcePathDefine::GetDamageTextResoucePath(ratio, crit, superCrit), sheet);
        mgr.CreateText(damage, position, sheet);
    }
    // A target still in its colour flash is left alone, so rapid hits neither restart the flash
    // nor add the two components twice. Both run for half a second.
    if (config->HasFlush && !pools.ColorLerpPool->Has(target)) {
        pools.ColorLerpPool->Add(target) = {config->FlushColor, 0.0f, 0.5f, 1};
        auto& squash = pools.ExtrustionToPool->Add(target);
        squash.duration = 0.5f;
        squash.time = 0.0f;
        squash.curveId = 2;
    }
}
