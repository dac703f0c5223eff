/*
 * Provides the cooldown timer and the common life of a pooled skill. OnInit binds the skill to its
 * config row and entities, the first OnUpdate starts it, OnCast creates its effects, OnExit books
 * its damage, and Clear and Release ready it for reuse. A skill cast by the hero is treated apart:
 * the cooldown bonus, the SkillService modifiers and the damage statistics apply to it alone.
 */
#include "battle/rules/SkillBase.h"

#include "battle/bridge/Attributes.h"
#include "battle/rules/BattleServices.h"
#include "battle/rules/EffectParmas.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/SkillService.h"

#include <algorithm>
#include <memory>

using GameConfig::Enum::SkillModifyType;

HeroService* BattleHeroService() {
    return BattleService<HeroService>();
}

namespace {

bool IsHeroEntity(int entity) {
    // Clear sets the caster to -1; the range test keeps that from matching a heroEntity that is
    // negative too.
    const HeroService* hero = BattleHeroService();
    return hero != nullptr && entity >= 0 && hero->heroEntity == entity;
}

} // namespace

void SKillCool::Update(float dt) {
    // A skill that fires once stays so, whatever the bonus.
    if (IsHeroEntity(caster) && originMax < kOnce) {
        const HeroService* hero = BattleHeroService();
        const float bonus =
            hero->heroAttributes
                ? hero->heroAttributes->GetValue(GameConfig::Enum::Attribute::EXT_PRE_ATK_INTERVAL)
                : 0.0f;
        // Worked out anew in every update, so a changed bonus acts on a running cooldown. An
        // originMax of 4 with a bonus of 0.25 gives 3, if kMinHeroCooldown is no larger. A base
        // shorter than kMinHeroCooldown is its own floor, so the minimum does not lengthen it.
        max = std::max((1.0f - bonus) * originMax, std::min(originMax, kMinHeroCooldown));
    }
    if (state != SkillCoolStatus::RUNNING) {
        return;
    }
    current = std::clamp(current + dt, 0.0f, max);
    // The clamp returns max itself once it is reached, so the exact comparison holds.
    if (current == max) {
        state = SkillCoolStatus::IDLE;
    }
}

// Leaves the skill ready at once, whereas ResetRunning makes it wait out a full cooldown.
void SKillCool::Reset() {
    state = SkillCoolStatus::IDLE;
    current = 0.0f;
}

void SKillCool::ResetRunning() {
    state = SkillCoolStatus::RUNNING;
    current = 0.0f;
}

bool SKillCool::TryStart() {
    if (state != SkillCoolStatus::IDLE) {
        return false;
    }
    ResetRunning();
    return true;
}

// The config row and params are kept as pointers, so both must stay alive until Clear.
void SkillBase::OnInit(const GameConfig::Internal::SkillCfg& config_, int caster, int entity_,
                       int ownerEntity_, const ISkillParams* params_) {
    config = &config_;
    casterEntity = caster;
    entity = entity_;
    ownerEntity = ownerEntity_;
    params = params_;
    isStart = false;
}

void SkillBase::OnUpdate(float) {
    if (!isStart) {
        isStart = true;
        OnStart();
    }
}

bool SkillBase::IsEnable() {
    const GameMgr& mgr = GameMgr::Instance();
    return !mgr.IsDirty(ownerEntity) && !mgr.IsDirty(casterEntity);
}

void SkillBase::Clear() {
    life.Reset();
    casterEntity = -1;
    ownerEntity = -1;
    params = nullptr;
    config = nullptr;
    isStart = false;
    entity = -1;
}

// Has to run before Clear, which wipes the caster, config and entity read here.
void SkillBase::OnExit() {
    if (!IsHero() || config == nullptr) {
        return;
    }
    GameMgr& mgr = GameMgr::Instance();
    auto& skills = *mgr.Pool().SkillPool;
    const GameService* service = mgr.Service();
    StatisticsService* statistics = service != nullptr ? service->GetStatisticsService() : nullptr;
    if (statistics != nullptr && skills.Has(entity)) {
        statistics->StatisticDamage(config->ID, skills.Get(entity).damage);
    }
}

void SkillBase::Release() {
    // Ownership passes to the pool, so no other owner may remain and the skill must not be touched
    // afterwards.
    engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(this));
}

void SkillBase::OnCast() {
    AddMainEffect();
    // Extra effects bypass SKILL_MODIFY_EFFECT, but AddEffect still gives them the modified damage
    // ratio.
    for (const auto& extra : config->ExtraEffects) {
        AddEffect(extra);
    }
}

void SkillBase::AddMainEffect() {
    if (!IsHero()) {
        AddEffect(config->Effect);
        return;
    }
    const SkillService* skills = BattleService<SkillService>();
    SkillService::EffectList effects{config->Effect};
    if (skills != nullptr) {
        effects = skills->DoModify(std::move(effects), SkillModifyType::SKILL_MODIFY_EFFECT, config->ID);
    }
    for (const auto& effect : effects) {
        AddEffect(effect);
    }
}

int SkillBase::AddEffect(const GameConfig::Struct::EffetInfo& effectInfo) {
    const EffectParamList params{std::make_shared<const EffectParmas::SkillInfo>(config->Type)};
    return GameMgr::Instance().CreateEffect(effectInfo, casterEntity, ownerEntity, entity, DamageRatio(),
                                            params);
}

float SkillBase::DamageRatio() const {
    // A ratio of 0 or less counts as 1, so a row without one deals plain damage.
    const float ratio = config->DamageRatio > 0.0f ? config->DamageRatio : 1.0f;
    const SkillService* skills = IsHero() ? BattleService<SkillService>() : nullptr;
    return skills != nullptr ? skills->DoModify(ratio, SkillModifyType::SKILL_MODIFY_DAMAGE, config->ID)
                             : ratio;
}

// The hero's EXT_PRE_ATK_INTERVAL bonus is not in this value; SKillCool::Update applies it.
float SkillBase::CD() const {
    const SkillService* skills = IsHero() ? BattleService<SkillService>() : nullptr;
    return skills != nullptr ? skills->DoModify(config->CD, SkillModifyType::SKILL_MODIFY_CD, config->ID)
                             : config->CD;
}

bool SkillBase::IsHero() const {
    return IsHeroEntity(casterEntity);
}
