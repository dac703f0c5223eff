/*
 * Creates and removes the skills, effects and buffs of the battle's units, with behaviours
 * supplied by the rule services. A skill or an effect is an entity that names its caster and is
 * tied by AddRef to its owner or parent; a buff is a plain object listed on its target's caster
 * component under its config ID. The entity recipes return -1 when they make nothing. The rule
 * services may be absent: skills and buffs are then made without behaviours, and effects are not
 * made.
 */
#include "battle/rules/Attributes.h"
#include "battle/rules/Buff.h"
#include "battle/rules/EffectService.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/SkillService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"

#include <algorithm>
#include <vector>

// The recipes of the battle's units, skills, effects, buffs, bullets and items.

using GameConfig::Enum::EffectConditionType;

namespace {

// Null without a service object or when the service is not there, so callers must check the
// result.
template <typename T> T* Rules(const GameMgr& mgr) {
    const GameService* service = mgr.Service();
    return service != nullptr ? service->GetService<T>() : nullptr;
}

// Gives -1 without hero rules. AddBuff and RemoveBuff turn negative targets away before they
// compare, so -1 cannot match one.
int HeroEntity(const GameMgr& mgr) {
    const HeroService* hero = Rules<HeroService>(mgr);
    return hero != nullptr ? hero->heroEntity : -1;
}

} // namespace

int GameMgr::AddSkill(int id, int casterEntity, int ownerEntity, const ISkillParams* params) {
    if (IsDirty(casterEntity)) {
        return -1;
    }
    // An owner of -1 means that the caster owns the skill itself, as AddHeroSkill asks.
    if (ownerEntity == -1) {
        ownerEntity = casterEntity;
    }
    if (IsDirty(ownerEntity)) {
        return -1;
    }
    // Has must come before Get, as the entity may be no caster; one whose IS_LIVE is false gets no
    // skill either.
    const auto* caster = pool->CasterPool->Has(casterEntity) ? &pool->CasterPool->Get(casterEntity) : nullptr;
    if (caster == nullptr || !caster->attributes ||
        !caster->attributes->GetValue<bool>(AttrCharMap::IS_LIVE)) {
        return -1;
    }
    const auto& config = ConfigMgr::Instance().Tables().InSkill().Get(id);
    SkillService* skills = Rules<SkillService>(*this);
    // A skill whose type has no behaviour is still made, with a null one, unlike an effect.
    ISkillBehaviour* behaviour = skills != nullptr ? skills->GetBehaviourt(config.Type) : nullptr;
    const int skill = world->NewEntity();
    auto& component = pool->SkillPool->Add(skill);
    if (behaviour != nullptr) {
        behaviour->OnInit(config, casterEntity, skill, ownerEntity, params);
    }
    component.casterEntity = casterEntity;
    component.id = id;
    component.behaviour = behaviour;
    component.parent = ownerEntity;
    AddRef(ownerEntity, skill);
    return skill;
}

int GameMgr::AddHeroSkill(int id) {
    const auto& config = ConfigMgr::Instance().Tables().InSkill().Get(id);
    engine::log::Info("添加技能:{}等级:ID:{}", config.Name, id);
    return AddSkill(id, HeroEntity(*this), -1, nullptr);
}

void GameMgr::RemoveHeroByIDSkill(int id) {
    const auto& config = ConfigMgr::Instance().Tables().InSkill().Get(id);
    engine::log::Info("移除技能:{}等级:ID:{}", config.Name, id);
    const int hero = HeroEntity(*this);
    // Matches are gathered first and removed afterwards, so no skill goes while the filter is
    // still being walked.
    std::vector<int> found;
    for (int e : world->GetFilter<GameComponents::Skill::SKillComponent>().Entities()) {
        const auto& skill = pool->SkillPool->Get(e);
        if (skill.casterEntity == hero && skill.id == id) {
            found.push_back(e);
        }
    }
    for (int e : found) {
        RemoveSkill(e);
    }
}

void GameMgr::RemoveHeroSkill(int e) {
    // Handed to DelayExecute with a delay of 0 instead of being called here; the entity number is
    // captured by value, so it outlives this call.
    DelayExecute([this, e] { RemoveSkill(e); }, 0.0f);
}

int GameMgr::CreateEffect(const GameConfig::Struct::EffetInfo& effectInfo, int casterEntity, int ownerEntity,
                          int parent, float damageRatio, const EffectParamList& effectParams) {
    // Checked before the factory is asked, so a refused effect leaves no behaviour behind without
    // an entity.
    if (IsDirty(casterEntity) || IsDirty(parent) || IsDirty(ownerEntity)) {
        return -1;
    }
    EffectService* effects = Rules<EffectService>(*this);
    IEffectBehaviour* behaviour =
        effects != nullptr
            ? effects->GetBehaviour(effectInfo, casterEntity, ownerEntity, parent, damageRatio, effectParams)
            : nullptr;
    // A kind without a class makes no entity; the factory has said so.
    if (behaviour == nullptr) {
        return -1;
    }
    const int effect = world->NewEntity();
    auto& component = pool->EffectPool->Add(effect);
    component.casterEntity = casterEntity;
    component.id = effectInfo.ID;
    component.behaviour = behaviour;
    component.parent = parent;
    AddRef(parent, effect);
    return effect;
}

void GameMgr::AddBuff(const GameConfig::Internal::EffectBuffCfg& config, float duration, int casterEntity,
                      int ownerEntity, int target, float damageRatio, const EffectParamList& effectParams) {
    if (target < 0 || !pool->CasterPool->Has(target)) {
        return;
    }
    std::vector<Buff*>& list = pool->CasterPool->Get(target).buffs[config.ID];
    // Overlays caps the buffs of one ID on one target: with 3 the fourth is dropped, and 0 admits
    // none.
    if (static_cast<int>(list.size()) >= config.Overlays) {
        return;
    }
    Buff* buff = Buff::New();
    buff->time = 0.0f;
    buff->interval = 0.0f;
    buff->casterEntity = casterEntity;
    buff->target = target;
    buff->id = config.ID;
    buff->duration = duration;
    buff->configInterval = config.Interval;
    buff->effectEntity = -1;
    buff->isRunning = true;
    EffectService* effects = Rules<EffectService>(*this);
    // Conditions hear only of the hero's buffs, once for each one added and before its effects are
    // made.
    if (effects != nullptr && target == HeroEntity(*this)) {
        effects->TrackCondition(EffectConditionType::GET_BUFF, config.ID);
    }
    for (const auto& info : config.Effects) {
        IEffectBehaviour* behaviour = effects != nullptr
                                          ? effects->GetBehaviour(info, casterEntity, ownerEntity,
                                                                  casterEntity, damageRatio, effectParams)
                                          : nullptr;
        // A kind without a class takes no slot.
        if (behaviour == nullptr) {
            continue;
        }
        buff->effectBehaviour.push_back(behaviour);
        // An immediate effect acts once now, with a time step of 0, before the buff is listed on
        // its target.
        if (config.Immediate) {
            behaviour->OnUpdate(0.0f);
        }
    }
    if (config.RemoveCondition && effects != nullptr) {
        // The registration is kept on the buff; when the condition is met, the buff ends itself
        // through Exit.
        buff->cond = effects->RegisterCondition(*config.RemoveCondition, [buff] { buff->Exit(); });
    }
    // The effects made above may have grown the caster pool; find the list afresh.
    pool->CasterPool->Get(target).buffs[config.ID].push_back(buff);
}

void GameMgr::RemoveBuff(int target, int id, Buff* buff) {
    if (target < 0 || !pool->CasterPool->Has(target)) {
        return;
    }
    auto& buffs = pool->CasterPool->Get(target).buffs;
    // Looked up with find, since indexing would leave an empty list behind for an ID the target
    // never had.
    auto found = buffs.find(id);
    if (found == buffs.end()) {
        return;
    }
    if (target == HeroEntity(*this)) {
        if (EffectService* effects = Rules<EffectService>(*this)) {
            effects->TrackCondition(EffectConditionType::REMOVE_BUFF, id);
        }
    }
    std::vector<Buff*>& list = found->second;
    // Only a buff still in the list is released, so a repeated call cannot release it twice.
    if (auto it = std::ranges::find(list, buff); it != list.end()) {
        list.erase(it);
        Buff::Release(buff);
    }
}
