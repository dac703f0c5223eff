/*
 * Carries the player's attributes from the lobby modules into a battle and the battle's results
 * back. StartNewBattle picks the type and drops a stored battle, after which
 * GetAllOutSideAttributeInfo gathers fresh data. OnSettleEcho works out the rewards and saves
 * them, and TrySettle later pays them into the modules and marks the record as done. Beside this,
 * one attribute set, created on first use, holds the values computed by UpdateAttribute.
 */
#include "meta/AttributeBridgeManager.h"

#include "meta/ChallengeModule.h"
#include "meta/EquipmentHelper.h"
#include "meta/EquipmentModule.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/PlayerModule.h"
#include "meta/TalentModule.h"

#include "config/battle/AttributeTables.h"
#include "config/battle/SkillTables.h"
#include "engine/core/Log.h"
#include "shell/GameEvents.h"
#include "shell/TAMgr.h"

namespace AttributeBridge {

namespace {

using GameModule::ModuleCenter;
using Events = GameDefine::EventDefine;

const char* BattleTypeName(BattleType type) {
    return type == BattleType::Challenge ? "Challenge" : "MainLine";
}

} // namespace

void AttributeBridgeManager::Init() {
    // The pooled set goes back to its pool before the process tears the pool down.
    engine::FrameLoop::Instance().OnQuit(lifetime.Token(), [this] { attributes.reset(); });
}

// The reference holds only until Release() or the quit callback resets the set; the next call then
// creates another.
Attributes& AttributeBridgeManager::GetAttributes() {
    if (!attributes)
        attributes = Attributes::New();
    return *attributes;
}

void AttributeBridgeManager::Release() {
    attributes.reset();
    Singleton::Release();
}

// A stored battle wins over fresh data, so an unfinished one continues with the attributes it was
// stored with. Fresh data is not saved here.
OutSideAttributeInfo AttributeBridgeManager::GetAllOutSideAttributeInfo() {
    OutSideAttributeInfo stored = OutSideAttributeInfo::LoadStored();
    return stored.userData ? stored : GetNewAllOutSideAttributeInfo();
}

OutSideAttributeInfo AttributeBridgeManager::GetNewAllOutSideAttributeInfo() {
    OutSideAttributeInfo info;
    // Set before GetChapterExtEntry, because the tracking it may start reads the type from info.
    info.EchoInfo.Type = curType;
    GetChapterExtEntry(info);
    info.ModuleAttr = GetModuleAttributeInfo();
    info.WeaponsID = GameModule::EquipmentHelper::GetInSideWeaponsID();
    return info;
}

// Only a challenge has extra entries and only the main line has a time limit; for a challenge
// MaxTime stays -1.
void AttributeBridgeManager::GetChapterExtEntry(OutSideAttributeInfo& info) {
    ModuleCenter& hub = ModuleCenter::Instance();
    info.ExtraEntryArr.clear();
    info.MaxTime = -1;
    if (curType == BattleType::Challenge) {
        GameModule::ChallengeModule& challenge = hub.ChallengeModule();
        info.EchoInfo.Chapter = challenge.GetFocusChapter();
        info.EchoInfo.ChallengeRank = challenge.GetFocusRank();
        info.ExtraEntryArr = challenge.GetChpaterEntry(info.EchoInfo.Chapter, info.EchoInfo.ChallengeRank);
    } else {
        info.EchoInfo.Chapter = hub.PlayerModule().GetChapter();
        info.MaxTime = hub.PlayerModule().GetSurvivalTime();
    }
    // StartNewBattle raises this flag and the first gathering of data lowers it, so asking again
    // during the same battle does not report a second start.
    if (IsTA) {
        IsTA = false;
        TrackBattleStart(info);
    }
}

// The attempt is reported only for a challenge whose IsPass() is still false, while the equipment
// event goes out for both battle types.
void AttributeBridgeManager::TrackBattleStart(const OutSideAttributeInfo& info) {
    ModuleCenter& hub = ModuleCenter::Instance();
    if (info.EchoInfo.Type == BattleType::Challenge && !hub.ChallengeModule().IsPass()) {
        engine::EventProperties attempt;
        attempt["challengeChapter"] = info.EchoInfo.Chapter;
        attempt["rank"] = info.EchoInfo.ChallengeRank;
        TAMgr::Instance().Track(TAMgr::TAType::Challenge, attempt);
    }
    engine::EventProperties equipment;
    equipment["type"] = "battleEquipment";
    std::string owned;
    for (const GameModule::EquipmentStructInfo& item : hub.EquipmentModule().GetEquipmentInfoDic())
        owned += fmt::format(" equipmentID:{} equipmentLevel:{} equipmentQuality:{} ", item.ID, item.Level,
                             GameConfig::Enum::EnumName(item.Quality));
    equipment["equipmentInfo"] = owned;
    TAMgr::Instance().Track(TAMgr::TAType::Challenge, equipment);
}

GameModule::ModuleAttributeInfo AttributeBridgeManager::GetModuleAttributeInfo() {
    ModuleCenter& hub = ModuleCenter::Instance();
    return hub.EquipmentModule().GetEquipmenAttributeInfo() + hub.PlayerModule().GetPlayerAttributeInfo() +
           hub.TalentModule().GetTalentAttributeInfo();
}

// The stored battle has to go, or GetAllOutSideAttributeInfo would return it in place of the new
// one.
void AttributeBridgeManager::StartNewBattle(BattleType type) {
    SetCurType(type);
    IsTA = true;
    const OutSideAttributeInfo stored = OutSideAttributeInfo::LoadStored();
    if (stored.userData) {
        engine::log::Info("the unfinished battle of chapter {} is dropped: a new battle starts",
                          stored.EchoInfo.Chapter);
        ClearAttributeInfo();
    }
}

// Both output lists are overwritten, and copies go into the saved record, which TrySettle pays
// from. Without a PropList the collected items are simply empty.
void AttributeBridgeManager::OnSettleEcho(SettleInfo& settleInfo, std::vector<SettlePropInfo>& rewardList,
                                          std::vector<SettlePropInfo>& passList) {
    ModuleCenter& hub = ModuleCenter::Instance();
    std::vector<std::pair<int, int>> collected;
    if (settleInfo.PropList)
        collected.assign(settleInfo.PropList->begin(), settleInfo.PropList->end());
    rewardList = hub.UnPackPropInfo(collected);
    // The flag is true only for a main line battle that was passed; a passed challenge hands over
    // false.
    passList = hub.GetPassReward(settleInfo.EchoInfo.Chapter,
                                 settleInfo.EchoInfo.Type == BattleType::MainLine && settleInfo.Pass);
    settleInfo.RewardList = rewardList;
    settleInfo.PassList = passList;
    settleInfo.Save();
}

bool AttributeBridgeManager::TrySettle() {
    SettleInfo info;
    // Dirty means there is nothing left to pay, so having no stored record ends in the same early
    // return as a record already paid.
    info.Dirty = true;
    if (std::optional<SettleInfo> stored = SettleInfo::LoadStored())
        info = std::move(*stored);
    if (info.Dirty)
        return false;
    OnSurvival(info);
    ModuleCenter& hub = ModuleCenter::Instance();
    auto& bus = engine::EventBus::Instance();
    if (info.RewardList) {
        hub.AddProp(*info.RewardList, GameModule::ChangeReason::Settle);
        bus.Send(Events::Get().EquipmentCountAddEvnet);
    }
    if (info.PassList)
        hub.AddProp(*info.PassList, GameModule::ChangeReason::Settle);
    hub.AddDataField(GameModule::DataFieldName::MonsterKill, static_cast<float>(info.MonsterKills));
    hub.AddDataField(GameModule::DataFieldName::BossKill, static_cast<float>(info.BossKills));
    // Saved as dirty once everything is added, so the next TrySettle returns false instead of
    // paying the same rewards again. The stored battle is cleared too, so it cannot be resumed
    // after settling.
    info.Dirty = true;
    info.Save();
    OutSideAttributeInfo::Clear();
    bus.Send(Events::Get().SurvivalTimeEvent);
    return true;
}

// A challenge is recorded by chapter and rank, the main line by chapter and survival time. Lost
// battles are recorded as well but send no settlement event.
void AttributeBridgeManager::OnSurvival(const SettleInfo& info) {
    ModuleCenter& hub = ModuleCenter::Instance();
    if (info.EchoInfo.Type == BattleType::Challenge)
        hub.ChallengeModule().OnSurvival(info.EchoInfo.Chapter, info.EchoInfo.ChallengeRank, info.Pass);
    else
        hub.PlayerModule().OnSurvival(info.EchoInfo.Chapter, info.SurvivalTime, info.Pass);
    if (info.Pass)
        TrackSettlement(info);
}

void AttributeBridgeManager::TrackSettlement(const SettleInfo& info) {
    engine::EventProperties properties;
    properties["BattleType"] = BattleTypeName(info.EchoInfo.Type);
    properties["SurvivalTime"] = info.SurvivalTime;
    properties["isPass"] = info.Pass;
    // Reads the member directly, so reporting does not create a set; without one, HP and ATK are
    // sent as 0.
    properties["HP"] = attributes ? attributes->GetValue<float>(AttrCharMap::MAX_HP) : 0.0f;
    properties["ATK"] = attributes ? attributes->GetValue(GameConfig::Enum::Attribute::DAMAGE) : 0.0f;
    properties["ReviveTime"] = info.TaData.ReviveTime;
    properties["ActiveSkill"] = info.TaData.ActiveSkill;
    properties["PassiveSkill"] = info.TaData.PassiveSkill;
    // Item ids become text keys: three of item 7 are sent as "7": 3.
    engine::EventProperties picked = engine::EventProperties::object();
    if (info.TaData.PickItems)
        for (const auto& [id, count] : *info.TaData.PickItems)
            picked[std::to_string(id)] = count;
    properties["PickItems"] = picked;
    TAMgr::Instance().Track(TAMgr::TAType::Settlement, properties);
}

void AttributeBridgeManager::ClearAttributeInfo() {
    OutSideAttributeInfo::Clear();
}

// The set is cleared first, so calling this again does not stack values and formulas on the
// earlier ones. The order then matters: module values, entries on top of them, and last MAX_HP,
// which starts from the HP the entries have already changed.
void AttributeBridgeManager::UpdateAttribute() {
    Attributes& set = GetAttributes();
    set.Clear();
    const GameModule::ModuleAttributeInfo info = GetModuleAttributeInfo();
    for (const auto& [id, value] : info.AttrDic)
        set.AddAttribute<float>(id, value);
    CalEntry(set, info.EntryArr);
    const float hp = set.GetValue(GameConfig::Enum::Attribute::HP);
    set.AddAttribute<float>(AttrCharMap::MAX_HP, hp, AttrCharFormula::AttrCalculateMaxHp)->UpdateValue();
    const int damage = static_cast<int>(GameConfig::Enum::Attribute::DAMAGE);
    set.AddFormula<float>(damage, AttrCharFormula::AttrCalculateDamage);
    set.UpdateValue(damage);
}

// Entries lacking a row in either table, or whose effect is not MOD_ATTR, are skipped without a
// message.
void AttributeBridgeManager::CalEntry(Attributes& set, const std::vector<int>& entries) {
    const GameConfig::Tables& tables = GameModule::LobbyTables();
    for (const int entry : entries) {
        const auto* ext = tables.InSkillExt().GetOrDefault(entry);
        const auto* modify = tables.InEffectModifyAttribute().GetOrDefault(entry);
        if (ext == nullptr || modify == nullptr || ext->Effect.Type != GameConfig::Enum::EffectType::MOD_ATTR)
            continue;
        const int id = static_cast<int>(modify->AttrType);
        const float amount = modify->Value;
        // Any method other than MUL adds. With an amount of 1.5, a value of 100 becomes 150 when
        // multiplied and 101.5 when added. The amount is captured by value because the formula
        // outlives this loop.
        Attribute<float>* cell =
            modify->Method == GameConfig::Enum::AttributeMethod::MUL
                ? set.AddFormula<float>(id, [amount](Attributes&, float, float& value) { value *= amount; })
                : set.AddFormula<float>(id, [amount](Attributes&, float, float& value) { value += amount; });
        if (cell != nullptr)
            cell->UpdateValue();
    }
}

// An attribute the set does not hold reads as 0, the same as one whose value is 0. Values are
// those of the last UpdateAttribute, so call it after the modules change.
float AttributeBridgeManager::GetAttrbuteValue(int type) {
    Attribute<float>* cell = GetAttributes().GetAttribute<float>(type);
    return cell != nullptr ? cell->Value() : 0.0f;
}

} // namespace AttributeBridge
