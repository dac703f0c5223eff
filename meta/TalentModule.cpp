/*
 * Keeps the id of the last unlocked row for each of two talent tracks and turns the ladder table
 * into unlock checks, payment, attribute totals and page layout data. An unlock must name the row
 * from GetNextIndex, pass the level check and pay before the track's index moves. The red dot is
 * worked out from the same checks at Init, after an unlock and on currency changes. The shared
 * state is unLockIndexDic, indexed by TalentType, read from the saved record and written back in
 * Save2Local.
 */
#include "meta/TalentModule.h"

#include "meta/DateTime.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/PlayerModule.h"
#include "meta/RedotMgr.h"

#include "config/lobby/TalentTables.h"
#include "engine/core/Log.h"
#include "engine/core/Refuse.h"
#include "shell/GameEvents.h"
#include "shell/TAMgr.h"

#include <cmath>
#include <limits>

namespace GameModule {

namespace {

using GameConfig::Player::TalentEntry;

const TalentEntry* Row(int id) {
    return LobbyTables().TbTalentEntry().GetOrDefault(id);
}

// AllUnLock and TestUnlockTalent use this count as the id of the last row, which holds while the
// ids run from 1 without gaps.
int RowCount() {
    return static_cast<int>(LobbyTables().TbTalentEntry().DataList().size());
}

} // namespace

TalentModule::TalentModule(PlayerModule& playerModule)
    : ModuleBase("TalentModule"), playerModule(playerModule) {}

void TalentModule::Init() {
    const TalentData::Tracks saved = GetLocalData(TalentData{}).UnLockIndexDic;
    unLockIndexDic = {saved.Normal, saved.Vital};
    UpdateRedState();
    // The lambda captures this, so the subscription is kept in currencyChange and dropped in
    // Release.
    currencyChange = engine::EventBus::Instance().Subscribe(
        GameDefine::EventDefine::Get().PlayerOnCurrencyChangeEvent,
        [this](PlayerCurrencyType, float, float, int) { UpdateRedState(); });
}

void TalentModule::ReInit() {
    const TalentData::Tracks saved = GetLocalData(TalentData{}).UnLockIndexDic;
    unLockIndexDic = {saved.Normal, saved.Vital};
}

void TalentModule::Save2Local() {
    SetBaseData(ToJson(TalentData{{unLockIndexDic[0], unLockIndexDic[1]}}));
    ModuleBase::Save2Local();
}

void TalentModule::Release() {
    currencyChange.Reset();
    ModuleBase::Release();
}

// The level is stored as a float currency; its fraction is dropped, so 12.9 counts as level 12.
int TalentModule::Level() const {
    return static_cast<int>(std::trunc(playerModule.Currency(PlayerCurrencyType::Level).Value()));
}

// The normal track takes every id in turn, so with 40 rows all unlocked it returns 41, which the
// callers turn down because no such row is found. The vital track skips rows without a vital
// entry: with row 3 unlocked last and entries on rows 5 and 10, it returns 5. That search relies
// on the table being in id order.
int TalentModule::GetNextIndex(TalentType type) const {
    switch (type) {
    case TalentType::Normal:
        return LastUnlocked(TalentType::Normal) + 1;
    case TalentType::Vital:
        for (const TalentEntry* row : LobbyTables().TbTalentEntry().DataList())
            if (row->ID > LastUnlocked(TalentType::Vital) && row->VitalEntry > 0)
                return row->ID;
        return 0;
    }
    return 0;
}

// An exhausted vital track gives 0 as its next index, which a row of 0 would match; the
// LastUnlocked test still refuses it, since an index is at least 0.
bool TalentModule::IsCurItemAndUnlcok(int row, TalentType type) const {
    const TalentEntry* entry = Row(row);
    return entry != nullptr && row == GetNextIndex(type) && LastUnlocked(type) < row &&
           playerModule.Currency(PlayerCurrencyType::Level).Value() >= static_cast<float>(entry->Level);
}

// Tests the price alone. Row order and level are left to IsCurItemAndUnlcok, so callers need both.
bool TalentModule::IsCanUnlcokTalent(int row, TalentType type) const {
    const TalentEntry* entry = Row(row);
    if (entry == nullptr)
        return false;
    if (type == TalentType::Normal)
        return playerModule.Currency(PlayerCurrencyType::GoldCoin)
            .Enough(static_cast<float>(entry->GoldCoin));
    return playerModule.Currency(PlayerCurrencyType::TalentPoint)
        .Enough(static_cast<float>(entry->TalentPoint));
}

bool TalentModule::IsHaveCanUnlockTalent() const {
    for (const TalentType type : {TalentType::Normal, TalentType::Vital}) {
        const int next = GetNextIndex(type);
        if (IsCurItemAndUnlcok(next, type) && IsCanUnlcokTalent(next, type))
            return true;
    }
    return false;
}

bool TalentModule::UnLockTalent(int row, TalentType type) {
    const TalentEntry* entry = Row(row);
    if (entry == nullptr)
        return engine::Refuse(false, "talent row {} does not exist", row);
    if (!IsCurItemAndUnlcok(row, type)) {
        engine::log::Warning("talent row {} of track {} is not the next one open at this level", row,
                             static_cast<int>(type));
        return false;
    }
    const bool normal = type == TalentType::Normal;
    const PlayerCurrencyType currencyType =
        normal ? PlayerCurrencyType::GoldCoin : PlayerCurrencyType::TalentPoint;
    const int cost = normal ? entry->GoldCoin : entry->TalentPoint;
    // Cost is the last step that can refuse, and no index has been written before it, so a failed
    // payment leaves the track as it was.
    if (!playerModule.Currency(currencyType).Cost(static_cast<float>(cost), ChangeReason::Cost)) {
        ModuleCenter::Instance().ShowMessageTip(normal ? MessageTip::GoldCoinLimit
                                                       : MessageTip::TalentPointLimit);
        return false;
    }
    // Stored before the data fields change, so whatever listens to those fields already finds the
    // row unlocked.
    unLockIndexDic[static_cast<std::size_t>(type)] = row;
    SetDirty();
    ModuleCenter& hub = ModuleCenter::Instance();
    if (normal)
        hub.DataFieldModule().SetDataField(DataFieldName::TechLevel, static_cast<float>(row));
    hub.AddDataField(normal ? DataFieldName::TechImprove : DataFieldName::KeyTechImprove, 1.0f);
    // A refresh set off by the payment would still have seen the old index, so the dot is worked
    // out again here.
    UpdateRedState();
    engine::EventProperties properties;
    properties["id"] = row;
    properties["propID"] = normal ? "GoldCoin" : "TalentPoint";
    properties["propcount"] = cost;
    properties["time"] = Now().ToIso();
    TAMgr::Instance().Track(TAMgr::TAType::Talent, properties);
    return true;
}

void TalentModule::UpdateRedState() {
    RedotMgr::Instance().SetRedNodeState(RedotMgr::RedPathType::TalenUp, IsHaveCanUnlockTalent() ? 1 : 0);
}

TalentViewInfo TalentModule::GetTalentViewInfo() const {
    TalentViewInfo info;
    const int level = Level();
    int previousLevel = 0;
    for (const TalentEntry* row : LobbyTables().TbTalentEntry().DataList()) {
        ++info.ItemCount;
        if (row->Entry > 0) {
            if (info.NormalFirst == 0)
                info.NormalFirst = row->ID;
            info.NormalLast = row->ID;
        }
        if (row->VitalEntry > 0) {
            if (info.VitalFirst == 0)
                info.VitalFirst = row->ID;
            info.VitalLast = row->ID;
        }
        // Rows of levels 1, 1, 2, 2, 3 add the ids of the first, third and fifth row.
        if (row->Level > previousLevel)
            info.LevelFist.push_back(row->ID);
        previousLevel = row->Level;
        if (row->Level == level)
            info.LevelLimit = row->ID;
    }
    return info;
}

// Looks at the normal track alone; open vital rows do not count.
bool TalentModule::AllUnLock() const {
    return LastUnlocked(TalentType::Normal) == RowCount();
}

bool TalentModule::AllLock() const {
    return LastUnlocked(TalentType::Normal) == 0;
}

ModuleAttributeInfo TalentModule::GetTalentAttributeInfo() const {
    ModuleAttributeInfo info;
    for (const TalentEntry* row : LobbyTables().TbTalentEntry().DataList()) {
        if (row->ID <= LastUnlocked(TalentType::Normal))
            info.AttrDic[static_cast<int>(row->AttributeType)] += static_cast<float>(row->AttributeValue);
        // The vital index can pass over rows that have no vital entry, so those are filtered out
        // here as well.
        if (row->ID <= LastUnlocked(TalentType::Vital) && row->VitalEntry >= 1)
            info.EntryArr.push_back(row->VitalEntry);
    }
    return info;
}

void TalentModule::TestUnlockTalent() {
    unLockIndexDic = {RowCount(), RowCount()};
}

} // namespace GameModule
