/*
 * Changes battle values through effects, in two ways. The attribute modifiers append a formula
 * link to a float cell, with the effect's own address as the link's owner, and take that link off
 * again in OnExit, so several modifiers can share a cell and end in any order. The others act once
 * and leave their result behind: skill modifiers on init, weapon energy, experience and the magnet
 * on the first update.
 */
#include "battle/rules/EffectModifiers.h"

#include "battle/bridge/Attributes.h"
#include "battle/rules/BattleServices.h"
#include "battle/rules/EffectParmas.h"
#include "battle/rules/GlobalService.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/SkillService.h"
#include "battle/world/GameMgr.h"
#include "config/battle/AttributeTables.h"
#include "config/battle/ModifyTables.h"
#include "engine/events/EventBus.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEvents.h"

#include <algorithm>
#include <cmath>

using GameConfig::Enum::AttributeMethod;

namespace {

// At most `max` (`max` for NaN), then at least `min` (`min` for NaN).
float HoldWithin(float value, float min, float max) {
    // The lower bound is applied last, so it wins if the bounds cross: 5 held within min 4 and max
    // 3 becomes 3, then 4.
    value = std::isnan(value) ? max : std::min(value, max);
    return std::isnan(value) ? min : std::max(value, min);
}

// The link a modifier appends: running value plus or times `amount`, scaled by the set's
// PRE_PASSIVE as it is each time the chain runs; null for a method that appends nothing.
Attributes::IFormula<float> ModifierLink(AttributeMethod method, float amount, bool passive, bool clamp,
                                         float min, float max) {
    // Callers test for this null and leave the cell alone.
    if (method != AttributeMethod::ADD && method != AttributeMethod::MUL) {
        return nullptr;
    }
    // Everything is captured by value, so the link does not reach back into the effect; only the
    // set is read anew on each run.
    return [=](Attributes& set, float, float& value) {
        // An amount of 0.2 with a PRE_PASSIVE of 0.5 becomes 0.3: ADD turns 10 into 10.3, while
        // MUL turns it into 3, since the amount is the whole factor and not a bonus on top of 1.
        const float scaled =
            passive ? amount * (1.0f + set.GetValue(GameConfig::Enum::Attribute::PRE_PASSIVE)) : amount;
        float result = method == AttributeMethod::ADD ? value + scaled : value * scaled;
        // The bounds hold the running result after this link, not the amount it adds.
        if (clamp) {
            result = HoldWithin(result, min, max);
        }
        value = result;
    };
}

// Takes the modifier's own link off the cell again; nothing when the set has gone meanwhile.
void Unlink(AttributeRef<float>& cell, const void* owner) {
    // The cell is recomputed after the removal so that its value no longer includes this link;
    // emptying the reference makes a second exit do nothing.
    if (Attribute<float>* held = cell.Get()) {
        held->RemoveFormular(owner);
        held->UpdateValue();
    }
    cell = {};
}

} // namespace

void EffectModifyAttribute::OnInit() {
    EffectBase::OnInit();
    // Emptied before the early returns below, so that OnExit cannot act on a cell from an earlier
    // use.
    attribute = {};
    config = Row(ConfigMgr::Instance().Tables().InEffectModifyAttribute());
    if (config == nullptr) {
        return;
    }
    // The row's value is the default; a configured VALUE replaces it.
    value = config->Value;
    GetConfigValue(value);
    // The caster is modified unless the effect was created with a hit target.
    target = casterEntity;
    if (EffectParmas::TargetInfo hit; GetUserParmas(hit)) {
        target = hit.target;
    }
    EffectParmas::SkillInfo skill;
    passiveAddition = GetUserParmas(skill) && skill.type == GameConfig::Enum::SkillType::PASSIVE;
    auto& casters = *GameMgr::Instance().Pool().CasterPool;
    if (!casters.Has(target) || !casters.Get(target).attributes) {
        return;
    }
    auto link =
        ModifierLink(config->Method, value, passiveAddition, !config->IgnorClamp, config->Min, config->Max);
    if (!link) {
        return;
    }
    Attribute<float>* cell =
        casters.Get(target).attributes->AddFormula(config->AttrType, std::move(link), this);
    if (cell != nullptr) {
        cell->UpdateValue();
        attribute = cell;
    }
}

void EffectModifyAttribute::OnExit() {
    Unlink(attribute, this);
}

void EffectModifyAttributeGlobal::OnInit() {
    EffectBase::OnInit();
    attribute = {};
    config = Row(ConfigMgr::Instance().Tables().InEffectModifyAttributeGlobal());
    const GlobalService* global = BattleService<GlobalService>();
    if (config == nullptr || global == nullptr || !global->attributes) {
        return;
    }
    value = config->Value;
    GetConfigValue(value);
    // No passive scaling here, and the bounds apply without exception.
    auto link = ModifierLink(config->Method, value, false, true, config->Min, config->Max);
    if (!link) {
        return;
    }
    Attribute<float>* cell =
        global->attributes->AddFormula<float>(static_cast<int>(config->AttrType), std::move(link), this);
    if (cell != nullptr) {
        cell->UpdateValue();
        attribute = cell;
    }
}

void EffectModifyAttributeGlobal::OnExit() {
    Unlink(attribute, this);
}

void EffectModifySkill::OnInit() {
    EffectBase::OnInit();
    const auto* config = Row(ConfigMgr::Instance().Tables().InEffectModifySkill());
    // No handle is kept, so there is nothing for an exit to take back.
    if (SkillService* skills = BattleService<SkillService>(); skills != nullptr && config != nullptr) {
        skills->InjectSkill(config->Group, *config);
    }
}

void EffectResumWeaponEnergy::OnUpdate(float) {
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnHeroResumeWeaponEnergy, 1);
    isRunning = false;
}

void EffectIncreaseExp::OnUpdate(float) {
    float exp = 0.0f;
    if (HeroService* hero = BattleService<HeroService>(); hero != nullptr && GetConfigValue(exp)) {
        hero->IncreaseExp(exp);
    }
    // Ends even when there was no hero or no VALUE, so it is not tried again.
    isRunning = false;
}

void EffectMagnet::OnUpdate(float) {
    auto& casters = *GameMgr::Instance().Pool().CasterPool;
    if (casters.Has(casterEntity) && casters.Get(casterEntity).attributes) {
        casters.Get(casterEntity)
            .attributes->SetValue<GameConfig::Enum::InItemType>(AttrCharMap::MAGNET, kinds);
    }
    isRunning = false;
}
