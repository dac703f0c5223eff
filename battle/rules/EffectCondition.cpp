/*
 * Holds the state behind conditions that turn reported battle events into an action. OnInit stores
 * the action, then fetches the row and resets the state; OnTrack folds a report into that state,
 * IsTrigger compares it with the row, and OnTriiger runs the action. Nothing here tests a
 * condition after a report, so that step is the caller's. A kind whose row is missing still
 * accepts reports, but its IsTrigger stays false.
 */
#include "battle/rules/EffectCondition.h"

#include "battle/bridge/Attributes.h"
#include "config/battle/ConditionTables.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"
#include "shell/FactoryTable.h"

#include <algorithm>
#include <memory>

using namespace GameConfig::Internal;
using GameConfig::Enum::CompareMethod;
using GameConfig::Enum::DamageType;

namespace {

const GameConfig::Tables& Tables() {
    return ConfigMgr::Instance().Tables();
}
// The unnamed pointer is a tag that is never read: its type alone selects the overload and so the
// table. New overloads must stand above RowOf, because the row types live in another namespace and
// a later one would not be found from inside the template.
const EffectCondKillsCfg* Find(const EffectCondKillsCfg*, int id) {
    return Tables().InEffectCondKills().GetOrDefault(id);
}
const EffectCondSpecialKillsCfg* Find(const EffectCondSpecialKillsCfg*, int id) {
    return Tables().InEffectCondSpecialKills().GetOrDefault(id);
}
const EffectCondReviveCfg* Find(const EffectCondReviveCfg*, int id) {
    return Tables().InEffectCondRevive().GetOrDefault(id);
}
const EffectCondWeaponAttackCfg* Find(const EffectCondWeaponAttackCfg*, int id) {
    return Tables().InEffectCondWeaponAttack().GetOrDefault(id);
}
const EffectCondHurtCfg* Find(const EffectCondHurtCfg*, int id) {
    return Tables().InEffectCondHurt().GetOrDefault(id);
}
const EffectCondHPCfg* Find(const EffectCondHPCfg*, int id) {
    return Tables().InEffectCondHP().GetOrDefault(id);
}
const EffectCondBuffCfg* Find(const EffectCondBuffCfg*, int id) {
    return Tables().InEffectCondBuff().GetOrDefault(id);
}
const EffectCondBulletKillsCfg* Find(const EffectCondBulletKillsCfg*, int id) {
    return Tables().InEffectCondBulletKills().GetOrDefault(id);
}

// The condition's row; a missing one is logged and the condition never fires.
template <typename Cfg> const Cfg* RowOf(int id, GameConfig::Enum::EffectConditionType type) {
    const Cfg* row = Find(static_cast<const Cfg*>(nullptr), id);
    if (row == nullptr) {
        engine::log::Error("condition {} has no row {}; it never fires", FactoryKeyText(type), id);
    }
    return row;
}

// The report's data as a T; a report of another type is logged and counts as nothing.
template <typename T> const T* DataOf(const std::any& data, GameConfig::Enum::EffectConditionType type) {
    // The pointer form of any_cast yields null on a mismatch instead of throwing. It wants the
    // exact stored type: an int report cannot be read as a float.
    const T* value = std::any_cast<T>(&data);
    if (value == nullptr) {
        engine::log::Error("condition {} was reported with data it cannot read", FactoryKeyText(type));
    }
    return value;
}

} // namespace

void EffectConditionBase::OnInit(int id, GameConfig::Enum::EffectConditionType type_,
                                 std::function<void()> action_) {
    // The type has to be stored before the kind's OnInit runs, since RowOf names it in the log
    // when the row is missing.
    action = std::move(action_);
    type = type_;
    OnInit(id);
}

void EffectConditionBase::OnTriiger() {
    if (action) {
        action();
    }
}

template <typename Cfg> void EffectCondCount<Cfg>::OnInit(int id) {
    config = RowOf<Cfg>(id, type);
    count = 0;
}

template <typename Cfg> void EffectCondCount<Cfg>::OnTrack(const std::any& data) {
    if (const int* kills = DataOf<int>(data, type)) {
        // A report carries a batch, so reports of 3 and 4 bring the count to 7.
        count += *kills;
    }
}

template <typename Cfg> void EffectCondTimes<Cfg>::OnInit(int id) {
    config = RowOf<Cfg>(id, type);
    times = 0;
}

void EffectCondHurt::OnInit(int id) {
    config = RowOf<EffectCondHurtCfg>(id, type);
    times = 0;
}

void EffectCondHurt::OnTrack(const std::any& data) {
    const DamageType* hit = DataOf<DamageType>(data, type);
    // A row of type ALL takes hits of any type; otherwise the reported type must equal the row's.
    if (config != nullptr && hit != nullptr && (config->Type == DamageType::ALL || config->Type == *hit)) {
        times += 1;
    }
}

void EffectCondHurt::OnTriiger() {
    EffectConditionBase::OnTriiger();
    // The reset follows the action, so hits tracked while the action runs are wiped too, as are
    // hits beyond the threshold.
    times = 0;
}

void EffectCondHP::OnInit(int id) {
    config = RowOf<EffectCondHPCfg>(id, type);
    percent = 0.0f;
}

void EffectCondHP::OnTrack(const std::any& data) {
    const Attributes* set = nullptr;
    // The shared pointer is tried with a plain any_cast because a miss here is normal. The raw
    // pointer comes second through DataOf, which logs when neither form fits.
    if (const auto* shared = std::any_cast<std::shared_ptr<Attributes>>(&data)) {
        set = shared->get();
    } else if (const auto* plain = DataOf<Attributes*>(data, type)) {
        set = *plain;
    }
    if (set != nullptr) {
        // The share is a fraction, not a number out of 100: 30 of 120 hit points give 0.25, so the
        // row's Value must use the same scale. A null set leaves the last share in place.
        percent = set->GetValue<float>(AttrCharMap::HP) / set->GetValue<float>(AttrCharMap::MAX_HP);
    }
}

// Firing does not reset percent for this kind, so the answer stays the same until another report
// changes it.
bool EffectCondHP::IsTrigger() {
    if (config == nullptr) {
        return false;
    }
    switch (config->Method) {
    case CompareMethod::EQUAL:
        return percent == config->Value;
    case CompareMethod::GRATER:
        return percent > config->Value;
    case CompareMethod::LESS:
        return percent < config->Value;
    case CompareMethod::GRATER_EQUAL:
        return percent >= config->Value;
    case CompareMethod::LESS_EQUAL:
        return percent <= config->Value;
    // Any other method accepts whatever share was reported.
    default:
        return true;
    }
}

template <typename Cfg> void EffectCondGroup<Cfg>::OnInit(int id) {
    config = RowOf<Cfg>(id, type);
    // -1 marks that nothing has been reported, which matches no group unless the row lists -1
    // itself.
    reported = -1;
}

template <typename Cfg> void EffectCondGroup<Cfg>::OnTrack(const std::any& data) {
    if (const int* id = DataOf<int>(data, type)) {
        // Just the latest id is kept, so a second report before the test replaces the first.
        reported = *id;
    }
}

template <typename Cfg> bool EffectCondGroup<Cfg>::IsTrigger() {
    return config != nullptr && std::ranges::find(config->Group, reported) != config->Group.end();
}

// The template members are defined in this source file, so other sources can link against them
// only through these instantiations. A further row type needs its own line here as well as a Find
// overload.
template class EffectCondCount<EffectCondKillsCfg>;
template class EffectCondCount<EffectCondSpecialKillsCfg>;
template class EffectCondTimes<EffectCondReviveCfg>;
template class EffectCondTimes<EffectCondWeaponAttackCfg>;
template class EffectCondGroup<EffectCondBuffCfg>;
template class EffectCondGroup<EffectCondBulletKillsCfg>;
