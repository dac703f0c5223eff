/*
 * Creates skill behaviours and skill modifiers by kind from two factories, and runs numbers or
 * effect lists through the modifiers in force. InjectSkill files a modifier under its type, and
 * DoModify later looks up that type and passes a copy of the caller's value along the list. The
 * config rows stay as they are, so a modifier stops counting once it is taken out of the map.
 */
#include "battle/rules/SkillService.h"

#include "battle/rules/SkillKinds.h"
#include "battle/rules/SkillWeapon.h"
#include "config/battle/SkillTables.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"

#include <algorithm>

using GameConfig::Enum::SkillModifyType;
using GameConfig::Enum::SkillType;

SkillService::SkillService() {
    factory.Register<SkillNormal>(SkillType::NORMAL)
        .Register<SkillPassive>(SkillType::PASSIVE)
        .Register<SkillOnce>(SkillType::ONCE)
        .Register<SkillWeapon>(SkillType::WEAPON)
        .Register<SkillWeaponEnergy>(SkillType::WEAPON_ENERGY)
        .Register<SkillAnimation>(SkillType::ANIMATION);
    mod_factory.Register<SkillModifyDamageRatio>(SkillModifyType::SKILL_MODIFY_DAMAGE)
        .Register<SkillModifyCD>(SkillModifyType::SKILL_MODIFY_CD)
        .Register<SkillModifyEffect>(SkillModifyType::SKILL_MODIFY_EFFECT);
}

const GameConfig::Internal::SkillCfg* SkillService::GetConfig(int id) {
    const auto* row = ConfigMgr::Instance().Tables().InSkill().GetOrDefault(id);
    if (row == nullptr) {
        engine::log::Error("skill {}: no such row in InSkill", id);
    }
    return row;
}

void SkillService::InjectSkill(const std::vector<int>& targets,
                               const GameConfig::Internal::EffectModifySkillCfg& source) {
    for (const auto& entry : source.Array) {
        std::unique_ptr<IModifier> made = mod_factory.Create(entry.Type);
        if (made == nullptr) {
            continue;
        }
        made->OnInit(entry, targets);
        // The raw pointer moves into a holder whose deleter calls Release, so erasing an entry or
        // clearing the map hands the modifier back instead of deleting it.
        injectSkill[entry.Type].emplace_back(made.release());
    }
}

void SkillService::UnInjectSkil(const IModifier* modifier) {
    if (modifier == nullptr) {
        return;
    }
    // Matching is by address within the modifier's own type; one that is not held is ignored. Once
    // erased, the caller's pointer must not be used again.
    auto found = injectSkill.find(modifier->GetModType());
    if (found == injectSkill.end()) {
        return;
    }
    std::erase_if(found->second, [modifier](const ModifierPtr& held) { return held.get() == modifier; });
}

template <typename T> T SkillService::Modify(T value, SkillModifyType type, int target) const {
    auto found = injectSkill.find(type);
    if (found == injectSkill.end()) {
        return value;
    }
    // Modifiers chain, so order counts: a value of 10 with 5 added and then doubled gives 30, but
    // doubled first gives 25.
    for (const ModifierPtr& modifier : found->second) {
        if (modifier->IsInTarget(target)) {
            modifier->Modify(value);
        }
    }
    return value;
}

float SkillService::DoModify(float value, SkillModifyType type, int target) const {
    return Modify(value, type, target);
}

SkillService::EffectList SkillService::DoModify(EffectList value, SkillModifyType type, int target) const {
    return Modify(std::move(value), type, target);
}

void SkillService::OnDestroy() {
    // Back to the pool before the factories drop what the pool keeps of their classes.
    injectSkill.clear();
    factory.Clear();
    mod_factory.Clear();
}
