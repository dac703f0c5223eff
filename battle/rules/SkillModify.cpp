/*
 * Loads the table row behind each kind of skill modifier and applies modifier values to numbers
 * and effect lists. OnInit stores the id and targets, then calls LoadConfig, which each kind
 * overrides to read its own table. A missing row is logged and leaves config null. Release hands
 * the object back to the shared pool.
 */
#include "battle/rules/SkillModify.h"

#include "config/battle/ModifyTables.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"

#include <algorithm>
#include <memory>
#include <string_view>

using GameConfig::Enum::MathMethod;

namespace {

template <typename Row, typename Table> const Row* Load(const Table& table, int id, std::string_view name) {
    const Row* row = table.GetOrDefault(id);
    if (row == nullptr) {
        engine::log::Error("skill modifier {}: no such row in {}; it changes nothing", id, name);
    }
    return row;
}

} // namespace

// With a value of 2 and an amount of 0.5, ADD gives 2.5 and MUL gives 1. Other methods, EQUAL
// included, leave the value as it is.
void ApplyMathMethod(float& value, float amount, MathMethod method) {
    if (method == MathMethod::ADD) {
        value += amount;
    } else if (method == MathMethod::MUL) {
        value *= amount;
    }
}

void SkillModifyBase::OnInit(const GameConfig::Struct::SkillModify& modify,
                             const std::vector<int>& targets_) {
    id = modify.ID;
    type = modify.Type;
    targets = targets_;
    // Comes after id is set, because the overrides look their row up by it.
    LoadConfig();
}

// An empty target list matches nothing.
bool SkillModifyBase::IsInTarget(int targetID) const {
    return std::find(targets.begin(), targets.end(), targetID) != targets.end();
}

void SkillModifyBase::Release() {
    // The pool takes ownership of this object, so the caller must neither use nor delete it
    // afterwards.
    engine::ObjectPool::Shared().Return(std::unique_ptr<engine::IPoolable>(this));
}

void SkillModifyBase::Clear() {
    id = 0;
    type = {};
    targets.clear();
}

void SkillModifyDamageRatio::LoadConfig() {
    config = Load<GameConfig::Internal::ModifySkillDamageCfg>(
        ConfigMgr::Instance().Tables().InModifySkillDamage(), id, "InModifySkillDamage");
}

void SkillModifyCD::LoadConfig() {
    config = Load<GameConfig::Internal::ModifySkillCDCfg>(ConfigMgr::Instance().Tables().InModifySkillCD(),
                                                          id, "InModifySkillCD");
}

void SkillModifyEffect::LoadConfig() {
    config = Load<GameConfig::Internal::ModifySkillEffectCfg>(
        ConfigMgr::Instance().Tables().InModifySkillEffect(), id, "InModifySkillEffect");
}

// ADD appends the row's effects, EQUAL replaces the list with them; MUL has no meaning for a list.
void SkillModifyEffect::Modify(EffectList& value) const {
    if (config == nullptr) {
        return;
    }
    if (config->Method == MathMethod::EQUAL) {
        value = config->Value;
    } else if (config->Method == MathMethod::ADD) {
        value.insert(value.end(), config->Value.begin(), config->Value.end());
    }
}

void SkillModifyEffect::Clear() {
    SkillModifyBase::Clear();
    // Forgets the row, so Modify does nothing until the next OnInit.
    config = nullptr;
}
