/*
 * Runs the hero's state through a battle: the attribute set, the saved counters, experience,
 * levels and revives. NewAttributes has to come first, because OnNew, OnStart and the hit point
 * handling read heroAttributes and fall back to 0 or do nothing without it. A battle then begins
 * with either OnNew or OnLoad, followed by OnStart, and Update moves experience and levels on.
 * Changes of hit points flow from the attribute listeners through OnChangeHP to the display, the
 * effect conditions and the share kept for the record.
 */
#include "battle/rules/HeroService.h"

#include "battle/bridge/AttrCharFormula.h"
#include "battle/bridge/SavedFields.h"
#include "battle/rules/EffectParmas.h"
#include "battle/rules/EffectService.h"
#include "battle/rules/MapService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameProcedureDefine.h"
#include "battle/world/GameService.h"
#include "config/battle/SkillTables.h"
#include "config/battle/UnitTables.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEvents.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>

using Attr = GameConfig::Enum::Attribute;

// The steps build on each other: base values first, then the formulas and derived values that need
// them, then the listeners that reach outside the set. The set becomes heroAttributes only near
// the end.
std::shared_ptr<Attributes> HeroService::NewAttributes() {
    std::shared_ptr<Attributes> set = Attributes::New();
    const GameService* service = GameMgr::Instance().Service();
    const auto* outSide = service != nullptr ? &service->OutSideAttributeInfo().ModuleAttr.AttrDic : nullptr;
    if (outSide != nullptr && !outSide->empty()) {
        for (const auto& [id, value] : *outSide) {
            set->AddAttribute<float>(id, value);
        }
    } else {
        // A record without the lobby's attributes (kept from before they were stored) still gets a
        // living hero: the hero row's own values.
        engine::log::Warning("the battle record carries no hero attributes; the hero row's are used");
        if (const auto* row = ConfigMgr::Instance().Tables().InHero().GetOrDefault(1)) {
            for (const auto& attribute : row->Attributes) {
                set->AddAttribute(attribute.Type, attribute.Value);
            }
        } else {
            engine::log::Error("hero attributes: the hero table has no row 1");
        }
    }
    set->AddAttribute<bool>(AttrCharMap::IS_LIVE, true, AttrCharFormula::AttrIsLive);
    set->AddAttribute<bool>(AttrCharMap::IS_DAMAGE_PROTECTED, true, AttrCharFormula::AttrIsDamageProtected);
    set->AddAttribute<glm::vec2>(AttrCharMap::DIRECTION, glm::vec2(0.0f, 1.0f));
    set->AddAttribute<float>(AttrCharMap::BULLET_SIZE, 1.0f, AttrCharFormula::AttrCaculateBulletSize);
    set->AddAttribute<float>(AttrCharMap::BULLET_SPEED, 1.0f, AttrCharFormula::AttrCaculateBulletSpeed);
    set->AddAttribute(Attr::REVIVE_TIMES, 1.0f);
    set->AddAttribute(Attr::EXT_REVIVE_TIMES, 0.0f);

    // These attributes come from the base values loaded above, so they get a formula here and no
    // new starting value.
    set->AddFormula<float>(static_cast<int>(Attr::DAMAGE), AttrCharFormula::AttrCalculateDamage);
    set->AddFormula<float>(static_cast<int>(Attr::REDUCE_HURT), AttrCharFormula::AttrCalculateReduceHurt);
    set->AddFormula<float>(static_cast<int>(Attr::MOVE_SPEED), AttrCharFormula::AttrCalculateMoveSpeed);
    set->AddFormula<float>(static_cast<int>(Attr::PICK_RANGE), AttrCharFormula::AttrCalculatePickRange);
    set->AddFormula<float>(static_cast<int>(Attr::CRIT_RATE), AttrCharFormula::AttrCalculaterCritRate);
    set->AddFormula<float>(static_cast<int>(Attr::CRIT_DAMAGE), AttrCharFormula::AttrCalculateCritRateDamage);

    // Attr::HP is the base value; the current and the maximum hit points under AttrCharMap both
    // start from it and then change on their own.
    const float hp = set->GetValue(Attr::HP);
    set->AddAttribute<float>(AttrCharMap::HP, hp);
    // The set's own listeners hold a raw pointer, since a shared_ptr stored inside the set would
    // keep it alive forever.
    Attributes* self = set.get();
    Attribute<float>* maxHp =
        set->AddAttribute<float>(AttrCharMap::MAX_HP, hp, AttrCharFormula::AttrCalculateMaxHp);
    // A raised maximum raises the current hit points by as much, a lowered one lowers them.
    maxHp->AddChangeListener([self](float max, float old, int) {
        // With 60 of 100 hit points, a maximum raised to 120 gives 60 + 120 - 100 = 80; lowering
        // it back to 100 gives 60 again.
        self->SetValue<float>(AttrCharMap::HP, self->GetValue<float>(AttrCharMap::HP) + max - old);
    });
    // Done once the listener is attached, so a maximum that differs from the base value also
    // shifts the current hit points.
    maxHp->UpdateValue();
    engine::log::Info("the hero enters the battle with {} hit points and {} damage",
                      set->GetValue<float>(AttrCharMap::MAX_HP), set->GetValue(Attr::DAMAGE));
    set->GetAttribute(Attr::EXT_PRE_HP)->AddChangeListener([self](float, float, int) {
        self->UpdateValue(AttrCharMap::MAX_HP);
    });

    set->AddFormula(AttrCharFormula::DoResumeHP5{});
    set->AddFormula(AttrCharFormula::DoDamageProtectedDecre);
    // Attached after the first calculation of the maximum, so that adjustment does not reach
    // OnChangeHP.
    set->GetAttribute<float>(AttrCharMap::HP)->AddChangeListener([this](float hp, float, int) {
        OnChangeHP(hp);
    });
    // Live bullets follow the hero's keep time, speed and size as they change.
    for (const int id : {static_cast<int>(Attr::EXT_PRE_SKILL_KEEP_TIME), AttrCharMap::BULLET_SPEED,
                         AttrCharMap::BULLET_SIZE}) {
        // Each listener keeps its own copy of id, which tells the bullets which of the three
        // attributes changed.
        set->GetAttribute<float>(id)->AddChangeListener(
            [id](float value, float, int) { OnBulletAttributeChange(id, value); });
    }
    heroAttributes = set;
    // The battle's coin rewards grow by the hero's coin bonus.
    if (StatisticsService* statistics = service != nullptr ? service->GetStatisticsService() : nullptr) {
        // The weak pointer keeps this source from prolonging the set's life; once the set is gone
        // the bonus reads as 0.
        statistics->SetCoinBonusSource([held = std::weak_ptr<Attributes>(set)] {
            const std::shared_ptr<Attributes> attributes = held.lock();
            return attributes ? attributes->GetValue(Attr::EXT_PRE_COIN) : 0.0f;
        });
    }
    return set;
}

// Reached from the current hit points' listener and directly from OnStart. Without a kept set
// there is no maximum to compare with, so the call is ignored.
void HeroService::OnChangeHP(float hp) {
    if (!heroAttributes) {
        return;
    }
    // A row without hit points must not send the display a fraction that is no number.
    const float max = heroAttributes->GetValue<float>(AttrCharMap::MAX_HP);
    const float fraction = max > 0.0f ? hp / max : 0.0f;
    // The kept share is clamped because FromJson accepts only 0 to 1. The event carries the
    // unclamped fraction: 120 of 100 hit points keeps 1.0 and sends 1.2.
    userData.hpPorgress = std::clamp(fraction, 0.0f, 1.0f);
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnHeroHPChange, fraction);
    const GameService* service = GameMgr::Instance().Service();
    if (auto* effects = service != nullptr ? service->GetService<EffectService>() : nullptr) {
        // The shared_ptr itself travels in the std::any, so a condition has to cast to exactly
        // std::shared_ptr<Attributes>.
        effects->TrackCondition(GameConfig::Enum::EffectConditionType::SELF_HP, heroAttributes);
    }
}

namespace {

const GameConfig::Internal::HeroUpgradeCfg* LevelRow(int level) {
    return ConfigMgr::Instance().Tables().InHeroUpgrade().GetOrDefault(level);
}

// A missing key succeeds and leaves the default in out; a key that is present must hold an integer
// from 0 to max. The comparison is made in 64 bits, before narrowing to int could turn a huge
// number into a valid one.
bool ReadCounter(const nlohmann::json& json, const char* key, int max, int& out) {
    const auto it = json.find(key);
    if (it == json.end())
        return true;
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > max)
        return false;
    out = it->get<int>();
    return true;
}

void Send(engine::EventId id, auto value) {
    engine::EventBus::Instance().Send(id, value);
}

} // namespace

// The keys must stay the same as those FromJson looks up, since a key it does not find silently
// becomes a default. The shown experience is left out; OnLoad derives it from exp.
std::string HeroService::UserData::ToJson() const {
    return nlohmann::json{{"exp", exp},
                          {"level", level},
                          {"reviveTimes", reviveTimes},
                          {"autoReviveTimes", autoReviveTimes},
                          {"hpPorgress", hpPorgress},
                          {"extraSkillStart", extraSkillStart},
                          {"reselectCount", reselectCount},
                          {"reviveTime", reviveTime}}
        .dump();
}

// All or nothing: values are gathered in a local record, and one bad field rejects the whole text.
// Absent fields keep their defaults, so an empty object gives a level 1 record with full hit
// points, provided level 1 has a row.
std::optional<HeroService::UserData> HeroService::UserData::FromJson(const std::string& text) {
    const engine::Result<nlohmann::json> parsed = SavedFields::ParseObject(text);
    if (!parsed)
        return std::nullopt;
    const nlohmann::json& json = *parsed;
    UserData data;
    const bool counters = ReadCounter(json, "exp", kMaxExp, data.exp) &&
                          ReadCounter(json, "level", kMaxCounter, data.level) &&
                          ReadCounter(json, "reviveTimes", kMaxCounter, data.reviveTimes) &&
                          ReadCounter(json, "autoReviveTimes", kMaxCounter, data.autoReviveTimes) &&
                          ReadCounter(json, "extraSkillStart", kMaxCounter, data.extraSkillStart) &&
                          ReadCounter(json, "reselectCount", kMaxCounter, data.reselectCount);
    // A level within the counter range can still lack a row, and Update could not advance such a
    // hero.
    if (!counters || LevelRow(data.level) == nullptr)
        return std::nullopt;
    if (const auto hp = json.find("hpPorgress"); hp != json.end()) {
        // Finiteness is tested separately because NaN compares false with both bounds and would
        // pass them.
        if (!hp->is_number() || !std::isfinite(hp->get<double>()) || hp->get<double>() < 0.0 ||
            hp->get<double>() > 1.0)
            return std::nullopt;
        data.hpPorgress = hp->get<float>();
    }
    // Absent and null both mean no revives yet. Otherwise the list's length and each entry are
    // bounded before anything is converted to int.
    if (const auto times = json.find("reviveTime"); times != json.end() && !times->is_null()) {
        if (!times->is_array() || times->size() > static_cast<std::size_t>(kMaxCounter))
            return std::nullopt;
        for (const nlohmann::json& t : *times) {
            if (!t.is_number_integer() || t.get<std::int64_t>() < 0 ||
                t.get<std::int64_t>() > static_cast<std::int64_t>(engine::TimelineAsset::kMaxDuration))
                return std::nullopt;
            data.reviveTime.push_back(t.get<int>());
        }
    }
    return data;
}

// Static, so the attribute listeners can call it without holding the service. Bullets whose
// behaviour is null are passed over.
void HeroService::OnBulletAttributeChange(int attribute, float value) {
    GameMgr& mgr = GameMgr::Instance();
    if (mgr.Service() == nullptr)
        return;
    auto& bullets = *mgr.Pool().BulletPool;
    for (int entity : mgr.World().GetFilter<GameComponents::Skill::BulletComponent>().Entities()) {
        if (IBulletBehaviour* behaviour = bullets.Get(entity).behaviour)
            behaviour->OnCasterAttributeChange(attribute, value);
    }
}

float HeroService::AttributeOf(Attr id) const {
    return heroAttributes ? heroAttributes->GetValue(id) : 0.0f;
}

bool HeroService::IsLive() const {
    return heroAttributes && heroAttributes->GetValue<bool>(AttrCharMap::IS_LIVE);
}

// Uses the eased expTemp and not the real total, so it agrees with the bar: 30 shown of 120 needed
// gives 0.25. A missing row or a need of 0 gives 0, which also avoids the division.
float HeroService::ExpPorgress() const {
    const auto* row = LevelRow(userData.level);
    return row != nullptr && row->Exp > 0.0f ? std::clamp(expTemp / row->Exp, 0.0f, 1.0f) : 0.0f;
}

void HeroService::SetHeroPosition(glm::vec2 position) {
    // The flag is only raised here, so a move stays noticed until ClearChangePosition, even if the
    // same position is set again afterwards.
    if (position != heroPosition)
        hasChangePosition = true;
    heroPosition = position;
}

// The counters are copied from the attributes once, with fractions cut off, and are counted down
// separately from then on. Automatic revives wait until OnStart.
void HeroService::OnNew() {
    isNew = true;
    userData = UserData{};
    userData.extraSkillStart = static_cast<int>(AttributeOf(Attr::EXT_SKILL_START));
    userData.reviveTimes = static_cast<int>(AttributeOf(Attr::REVIVE_TIMES));
    userData.reselectCount = static_cast<int>(AttributeOf(Attr::EXT_RESELECT_SKILL));
}

// A rejected record returns false and leaves userData as it was. isNew is not set here, which is
// how OnStart recognises a resumed hero.
bool HeroService::OnLoad(const std::string& text) {
    std::optional<UserData> data = UserData::FromJson(text);
    if (!data) {
        engine::log::Warning("the hero's resume record is not one this game wrote; it is not used");
        return false;
    }
    userData = std::move(*data);
    // The bar starts at the saved experience and does not climb to it from 0.
    expTemp = static_cast<float>(userData.exp);
    return true;
}

void HeroService::OnStart() {
    // Comes before the maximum is read, so whatever the entries' effects change at once is already
    // counted.
    CreateExtraSkillEntries();
    const float max = heroAttributes ? heroAttributes->GetValue<float>(AttrCharMap::MAX_HP) : 0.0f;
    // A resumed hero comes back with the share of its hit points it was saved with.
    if (!isNew && heroAttributes)
        heroAttributes->SetValue<float>(AttrCharMap::HP, max * userData.hpPorgress);
    // A new hero's hit points are not written above, so this call is what announces its starting
    // share. For a resumed hero, a saved 0.4 of 250 gives 100.
    OnChangeHP(max * userData.hpPorgress);
    // Read after the entries' effects were created, so revives they grant at once are included. A
    // resumed hero keeps its saved count, or those already used would come back.
    if (isNew)
        userData.autoReviveTimes = static_cast<int>(AttributeOf(Attr::EXT_REVIVE_TIMES));
}

void HeroService::CreateExtraSkillEntries() const {
    const GameService* service = GameMgr::Instance().Service();
    if (service == nullptr)
        return;
    GameMgr& mgr = GameMgr::Instance();
    const auto& table = ConfigMgr::Instance().Tables().InSkillExt();
    for (const int id : service->OutSideAttributeInfo().ModuleAttr.EntryArr) {
        const auto* row = table.GetOrDefault(id);
        if (row == nullptr) {
            engine::log::Error("hero entry {} has no InSkillExt row", id);
            // One unknown entry is logged and skipped, and the remaining ones still take effect.
            continue;
        }
        // A ratio of 0 or less counts as not set and becomes 1.
        const float ratio = row->DamageRatio > 0.0f ? row->DamageRatio : 1.0f;
        mgr.CreateEffect(row->Effect, heroEntity, heroEntity, heroEntity, ratio, {});
        for (const auto& effect : row->ExtraEffects)
            mgr.CreateEffect(effect, heroEntity, heroEntity, heroEntity, ratio, {});
    }
}

// Only the total grows here; levels are gained later in Update. With a bonus of 0.25, 7 experience
// becomes 8.75 and adds 8. The sum is clamped before the cast, which keeps it within what FromJson
// accepts.
void HeroService::IncreaseExp(float exp) {
    const float gained = std::trunc(exp * (1.0f + AttributeOf(Attr::EXT_PRE_EXP)));
    userData.exp = static_cast<int>(
        std::clamp(static_cast<float>(userData.exp) + gained, 0.0f, static_cast<float>(kMaxExp)));
    hasChangeExp = true;
}

// Does nothing while the battle is paused or over. Otherwise it hands out starting picks, moves
// the shown experience toward the real total, and then either reports the bar or performs a
// level-up, at most one per call.
void HeroService::Update() {
    if (!GameStatus::IsRunning || GameStatus::IsOver)
        return;
    const auto& events = GameEvents::BattleEvent::Get();
    // One pick per call, so several are spread over successive frames. It opens the level-up
    // procedure without raising the level.
    if (userData.extraSkillStart > 0 && GameStatus::IsStart) {
        userData.extraSkillStart -= 1;
        Send(events.PushProcedure, GameProcedure::GameProcedureDefine::LevelUp);
    }
    if (hasChangeExp && IsLive() && GameStatus::IsStart) {
        const float target = static_cast<float>(userData.exp);
        const float step = GameStatus::DeltaTime() * (target - expTemp) * 5.0f;
        // The step is a share of the remaining gap: with 0.02 seconds and a gap of 100 it is 10.
        // From 0.2 seconds on it would reach or pass the target, so the value lands exactly on it.
        expTemp = std::abs(target - expTemp) <= std::abs(step) ? target : expTemp + step;
    }
    const auto* row = LevelRow(userData.level);
    if (row == nullptr) {
        engine::log::Error("hero level {} has no InHeroUpgrade row", userData.level);
        return;
    }
    // The last level has nothing to climb to, so no further bar events or level-ups follow.
    if (row->IsMax)
        return;
    // The eased value approaches its target ever more slowly, so half a point of tolerance counts
    // as reached: a need of 100 is met at 99.5.
    if (expTemp + 0.5f < row->Exp) {
        Send(events.OnHeroEXPChange, std::clamp(expTemp / row->Exp, 0.0f, 1.0f));
        return;
    }
    // Surplus carries over: 130 with a need of 100 leaves 30, and the bar fills again from 0. The
    // need must be taken off before LevelUp, while row still describes the level being left.
    userData.exp -= static_cast<int>(row->Exp);
    expTemp = 0.0f;
    Send(events.OnHeroEXPChange, 1.0f);
    LevelUp();
}

// The level is raised before the events go out, so listeners receive the new one. The heal is a
// share of the maximum: 0.1 of 200 is 20.
void HeroService::LevelUp() {
    userData.level += 1;
    const auto& events = GameEvents::BattleEvent::Get();
    Send(events.OnHeroLevelUp, userData.level);
    Send(events.PushProcedure, GameProcedure::GameProcedureDefine::LevelUp);
    const float heal = heroAttributes != nullptr ? heroAttributes->GetValue(Attr::PRE_LEVEL_UP_HP_RESUME) *
                                                       heroAttributes->GetValue<float>(AttrCharMap::MAX_HP)
                                                 : 0.0f;
    const GameService* service = GameMgr::Instance().Service();
    auto* effects = service != nullptr ? service->GetService<EffectService>() : nullptr;
    if (heal > 0.0f && IsLive() && effects != nullptr) {
        auto cure = std::make_shared<EffectParmas::CureInfo>();
        cure->value = heal;
        // Healed at once: the effect runs one step and goes back to its pool.
        if (IEffectBehaviour* effect = effects->GetBehaviour(GameConfig::Enum::EffectType::CURE, 1,
                                                             heroEntity, 0.0f, EffectParamList{cure})) {
            effect->OnUpdate(0.0f);
            effect->OnExit();
            // This caller owns the effect and gives it back here, so the pointer must not be used
            // afterwards.
            effect->Release();
        }
    }
}

// Creates the hero row's revive effects, takes one from the counter isAuto selects and records the
// time. Without the row no effects are created, but the revive is still counted.
void HeroService::Revive(bool isAuto) {
    GameMgr& mgr = GameMgr::Instance();
    if (const auto* row = ConfigMgr::Instance().Tables().InHero().GetOrDefault(1)) {
        for (const auto& effect : row->ReviveEffects)
            mgr.CreateEffect(effect, heroEntity, heroEntity, heroEntity, 1.0f, {});
    }
    if (isAuto)
        userData.autoReviveTimes -= 1;
    else
        userData.reviveTimes -= 1;
    const GameService* service = GameMgr::Instance().Service();
    const MapService* map = service != nullptr ? service->GetService<MapService>() : nullptr;
    // Every revive adds one entry, with 0 standing in when there is no map to ask, so the list's
    // length matches the number of revives.
    userData.reviveTime.push_back(map != nullptr ? static_cast<int>(map->RealTime()) : 0);
}

void HeroService::OnSettle(AttributeBridge::SettleInfo& info) const {
    // Copied, so the service keeps its own list; after a resume it also holds the revives loaded
    // from the record.
    info.TaData.ReviveTime = userData.reviveTime;
}
