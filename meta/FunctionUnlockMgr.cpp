/*
 * Opens lobby functions once the conditions in their table rows hold. Bus events about level,
 * equipment count, chapter and survival time lead to AutoLock, which picks the automatic rows
 * naming that kind of condition and passes each id to TryUnlock. TryUnlock asks IsCanUnlock, which
 * hands the row to EvaluateUnlock together with a check against current player and equipment
 * values. The unlocked ids live in DataMgr and are recorded there before the events go out; this
 * class keeps just its subscriptions and a flag for a reloaded archive.
 */
#include "meta/FunctionUnlockMgr.h"

#include "meta/DataMgr.h"
#include "meta/DateTime.h"
#include "meta/EquipmentHelper.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"

#include "config/lobby/TalentLookup.h"

#include "config/lobby/UnlockTables.h"
#include "engine/core/Refuse.h"
#include "shell/GameEvents.h"
#include "shell/TAMgr.h"

#include <algorithm>

namespace GameModule {

namespace {

using Events = GameDefine::EventDefine;

} // namespace

// Gives the name that analytics reports. AutoLock casts raw row ids to FunctionType, so a value
// without an enumerator can arrive here; it falls past the switch and gets an empty name.
std::string_view FunctionTypeName(FunctionUnlockMgr::FunctionType f) {
    using F = FunctionUnlockMgr::FunctionType;
    switch (f) {
    case F::None:
        return "None";
    case F::Shop:
        return "Shop";
    case F::Talent:
        return "Talent";
    case F::Sign:
        return "Sign";
    case F::Equipment:
        return "Equipment";
    case F::Challenge:
        return "Challenge";
    case F::Patrol:
        return "Patrol";
    case F::Task:
        return "Task";
    case F::SevenTask:
        return "SevenTask";
    case F::FastPatrol:
        return "FastPatrol";
    }
    return "";
}

void FunctionUnlockMgr::Init() {
    auto& bus = engine::EventBus::Instance();
    const Events& events = Events::Get();
    subscriptions.push_back(
        bus.Subscribe(events.PlayLvUpEvent, [this] { AutoLock(FunctionUnlockType::PlayLv); }));
    subscriptions.push_back(bus.Subscribe(events.EquipmentCountAddEvnet,
                                          [this] { AutoLock(FunctionUnlockType::EquipmentCount); }));
    subscriptions.push_back(
        bus.Subscribe(events.UnlcokChapterAddEvent, [this] { AutoLock(FunctionUnlockType::UnLockChapter); }));
    subscriptions.push_back(
        bus.Subscribe(events.SurvivalTimeEvent, [this] { AutoLock(FunctionUnlockType::LiveTime); }));
    subscriptions.push_back(
        bus.Subscribe(GameEvents::ModuleEvent::Get().BackToHomeTrigger, [this] { OnBackToHome(); }));
    // Conditions that were met before the subscriptions stood send no event now, so these kinds
    // are tried once by hand.
    AutoLock(FunctionUnlockType::PlayLv);
    AutoLock(FunctionUnlockType::EquipmentCount);
    AutoLock(FunctionUnlockType::UnLockChapter);
}

// The callbacks capture this, so the subscriptions have to go before the singleton does.
void FunctionUnlockMgr::Release() {
    subscriptions.clear();
    Singleton::Release();
}

bool FunctionUnlockMgr::IsUnlcoked(int f) const {
    return DataMgr::Instance().IsUnlocked(f);
}

bool FunctionUnlockMgr::TryUnlock(FunctionType f) {
    if (IsUnlcoked(f))
        return true;
    if (!IsCanUnlock(f))
        return false;
    const int id = static_cast<int>(f);
    // Recorded before any event goes out, so a listener that asks IsUnlcoked during the
    // announcement sees the function open, and a nested TryUnlock returns at its first check
    // instead of announcing again.
    DataMgr::Instance().AddUnlockFun(id);
    auto& bus = engine::EventBus::Instance();
    if (f == FunctionType::Shop && ModuleCenter::Instance().EnoughProp(kShopKeyPropID, 1))
        bus.Send(GuideModule::GetCommonKey);
    // GuideModule compares this id with the first parameter of its waiting groups: 1001 starts the
    // groups whose parameter is 1001.
    bus.Send(Events::Get().FunctionUnlockEvent, id);
    bus.Send(Events::Get().UpdateRedStateEvent);
    engine::EventProperties properties;
    properties["FunctionID"] = id;
    properties["FunctionName"] = FunctionTypeName(f);
    properties["unlockTime"] = Now().ToIso();
    TAMgr::Instance().Track(TAMgr::TAType::Function, properties);
    return true;
}

bool FunctionUnlockMgr::IsCanUnlock(FunctionType f) const {
    const GameConfig::Player::FunctionUnlock* row = GetUnLockCfg(static_cast<int>(f));
    if (row == nullptr)
        return false;
    const auto holds = [this](std::int32_t kind, double parameter) {
        return IsCanUnlock(static_cast<FunctionUnlockType>(kind), parameter);
    };
    const std::optional<bool> result = GameConfig::EvaluateUnlock(*row, holds);
    // An empty result is a table error, reported with the row id, and counts as locked.
    if (!result)
        return engine::Refuse(false, "功能Id:{} 解锁条件和参数个数不匹配", row->ID);
    return *result;
}

bool FunctionUnlockMgr::IsCanUnlock(FunctionUnlockType type, double parameter) const {
    ModuleCenter& hub = ModuleCenter::Instance();
    PlayerModule& player = hub.PlayerModule();
    switch (type) {
    case FunctionUnlockType::PlayLv:
        return player.Level().Value() >= parameter;
    case FunctionUnlockType::UnLockChapter:
        return player.GetUnLockChapter() >= parameter;
    case FunctionUnlockType::EquipmentCount:
        return EquipmentHelper::GetEquipmentItemCount(false) >= parameter;
    case FunctionUnlockType::LiveTime:
        // The parameter is scaled by 60 before the comparison: 5 holds from a survival time of 300
        // on.
        return parameter * 60.0 <= player.GetSurvivalTime();
    }
    // The kind is cast from a table number, so one that matches no enumerator ends here and never
    // holds.
    return false;
}

std::span<const GameConfig::Player::FunctionUnlock* const> FunctionUnlockMgr::GetDataList() const {
    return LobbyTables().TbFunctionUnlock().DataList();
}

const GameConfig::Player::FunctionUnlock* FunctionUnlockMgr::GetUnLockCfg(int id) const {
    return LobbyTables().TbFunctionUnlock().GetOrDefault(id);
}

void FunctionUnlockMgr::AutoLock(FunctionUnlockType type) {
    // The ids are gathered first, so unlocking and its events start only after the table walk. A
    // row naming the type in two groups is listed twice; the second try just finds it open.
    std::vector<int> listed;
    for (const auto* row : GetDataList()) {
        if (row->UnLockType != GameConfig::Enum::UnLockType::AutoUnlock)
            continue;
        for (const auto& group : row->Tpye)
            if (std::ranges::find(group, static_cast<int>(type)) != group.end())
                listed.push_back(row->ID);
    }
    bool any = false;
    for (const int id : listed)
        any = TryUnlock(static_cast<FunctionType>(id)) || any;
    if (any)
        engine::EventBus::Instance().Send(Events::Get().PlayLvUpFunUnlockEvent);
}

void FunctionUnlockMgr::OnBackToHome() {
    if (!isReint)
        return;
    // The trigger comes with each return to the lobby; clearing the flag first limits the checks
    // to one run per ReInit.
    isReint = false;
    AutoLock(FunctionUnlockType::PlayLv);
    AutoLock(FunctionUnlockType::EquipmentCount);
    AutoLock(FunctionUnlockType::UnLockChapter);
}

} // namespace GameModule
