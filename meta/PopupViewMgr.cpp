/*
 * Decides which windows open on their own, and when. A window passes through two lists: bus events
 * put table rows on the wait list, then a return to the lobby or battle moves matching ones to the
 * ready list, sorted by priority. CheckReadyViewList opens the front one and stops; the close
 * callback calls it again until the list is empty and the run ends with an event. isViewPopu marks
 * an open window, isHadPopuView the whole run.
 */
#include "meta/PopupViewMgr.h"

#include "meta/DataMgr.h"
#include "meta/FunctionUnlockMgr.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/ModuleLinks.h"

#include "battle/bridge/BattleRecords.h"
#include "config/lobby/UnlockTables.h"
#include "engine/core/Refuse.h"
#include "shell/GameEvents.h"

#include <algorithm>

namespace GameModule {

namespace {

using GameConfig::Enum::PopupShowCondition;
using GameConfig::Enum::PopupViewResetTime;

} // namespace

PopupViewMgr::PopupViewMgr() : ModuleBase("PopupViewMgr") {}

void PopupViewMgr::Init() {
    // Counts kept for one run start afresh with every run.
    ResetShowTimes(PopupViewResetTime::WholeGame);
    auto& bus = engine::EventBus::Instance();
    const auto& module = GameEvents::ModuleEvent::Get();
    const auto& events = GameDefine::EventDefine::Get();
    subscriptions.push_back(
        bus.Subscribe(module.FirstGameTrigger, [this] { TryAddViewToWaitList(ViewPopTime::FirstGame); }));
    subscriptions.push_back(bus.Subscribe(module.NextDayTrigger, [this] {
        // The day's counts are cleared first, or a row already at its maximum would not be
        // collected.
        ResetShowTimes(PopupViewResetTime::OneDay);
        TryAddViewToWaitList(ViewPopTime::DailyLogin);
    }));
    subscriptions.push_back(
        bus.Subscribe(module.EnterGameTrigger, [this] { TryAddViewToWaitList(ViewPopTime::EnterGame); }));
    subscriptions.push_back(bus.Subscribe(module.BackToHomeTrigger, [this] {
        // Collected first, so that rows for entering the lobby can open on this same visit.
        TryAddViewToWaitList(ViewPopTime::EnterLobby);
        TryAddViewToPopuList(PopCondition::BackToHome);
    }));
    subscriptions.push_back(bus.Subscribe(events.ComeBackBattleUIEvent,
                                          [this] { TryAddViewToPopuList(PopCondition::BackToBattle); }));
    subscriptions.push_back(bus.Subscribe(events.GuideCompleteEvent,
                                          [this] { TryAddViewToWaitList(ViewPopTime::GuideComplete); }));
    subscriptions.push_back(bus.Subscribe(module.PopupListStateChange, [this] { CheckReadyViewList(); }));
}

void PopupViewMgr::Release() {
    subscriptions.clear();
    // A window still open may report its close later; with its token expired, that callback leaves
    // this module alone.
    lifetime.Reset();
    ModuleBase::Release();
}

void PopupViewMgr::ResetShowTimes(PopupViewResetTime resetTime) {
    for (const Popup* row : LobbyTables().TbPopup().DataList())
        if (row->ResetTime == resetTime)
            DataMgr::Instance().ResetPopupShowTime(row->ID);
}

bool PopupViewMgr::IsCanShow(const Popup* cfg) const {
    if (cfg == nullptr)
        return false;
    // A condition the switch does not know stays false, so such a row is not shown.
    bool holds = false;
    switch (cfg->ShowCondition) {
    case PopupShowCondition::None:
        holds = true;
        break;
    case PopupShowCondition::ResumeBattle:
        holds = AttributeBridge::OutSideAttributeInfo::LoadStored().userData.has_value();
        break;
    case PopupShowCondition::SignUnlock:
        // The sign-in opens by itself only while it has a day or a box to claim.
        holds = FunctionUnlockMgr::Instance().IsUnlcoked(FunctionUnlockMgr::FunctionType::Sign) &&
                ModuleCenter::Instance().MainSignInModule().IsHaveReward();
        break;
    }
    return holds && !DataMgr::Instance().IsMaxCount(cfg->ID, cfg->MaxCount);
}

void PopupViewMgr::TryAddViewToWaitList(ViewPopTime time) {
    for (const Popup* row : LobbyTables().TbPopup().DataList())
        if (row->ViewPopTime == time && IsCanShow(row))
            waitPopViewList.push_back(row->ID);
}

void PopupViewMgr::TryAddViewToPopuList(PopCondition condition) {
    // A copy, because the loop erases from the list itself. An id collected twice appears twice
    // here, and each pass erases one entry.
    const std::vector<int> waiting = waitPopViewList;
    for (const int id : waiting) {
        const Popup* row = LobbyTables().TbPopup().GetOrDefault(id);
        if (row == nullptr || row->PopCondition != condition)
            continue;
        waitPopViewList.erase(std::ranges::find(waitPopViewList, id));
        readyPopViewList.push_back(row);
    }
    // Lowest Priority number first; equal ones keep the order they were added in, so 20, 5, 5 puts
    // both fives before the 20.
    std::ranges::stable_sort(readyPopViewList, {}, &Popup::Priority);
    CheckReadyViewList();
}

void PopupViewMgr::CheckReadyViewList() {
    while (!isViewPopu && !readyPopViewList.empty()) {
        const Popup* row = readyPopViewList.front();
        readyPopViewList.erase(readyPopViewList.begin());
        // What held when it was collected may be gone by now (a resume record dropped meanwhile).
        if (!IsCanShow(row))
            continue;
        // Set before Open, so a window that closes at once is not marked as open afterwards.
        isViewPopu = true;
        isHadPopuView = true;
        if (Open(*row)) {
            // Counted only after it opened: a window that failed does not use up a show.
            DataMgr::Instance().AddPopupShowTime(row->ID);
            // Several moments may have collected the same window: one run shows it once.
            std::erase_if(readyPopViewList,
                          [row](const Popup* other) { return other->ViewType == row->ViewType; });
            return;
        }
        isViewPopu = false;
    }
    // The run also ends when its windows failed to open, so the event still goes out. The flag is
    // cleared before sending, so a listener finds no run in progress.
    if (!isViewPopu && isHadPopuView && readyPopViewList.empty()) {
        isHadPopuView = false;
        engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().UpdateGuideListEvent);
    }
}

bool PopupViewMgr::Open(const Popup& cfg) {
    const auto& open = Links().openPopupView;
    auto closed = [this, alive = lifetime.Token()] {
        if (!alive.Expired())
            UpdateReadViewList();
    };
    if (open && open(cfg.ViewType, closed))
        return true;
    return engine::Refuse(false, "popup {}: its window (type {}) cannot be opened", cfg.ID,
                          static_cast<int>(cfg.ViewType));
}

void PopupViewMgr::UpdateReadViewList() {
    isViewPopu = false;
    CheckReadyViewList();
}

void PopupViewMgr::UpdateReadViewListOnly() {
    isViewPopu = false;
    // No end event is sent. With rows still ready the run stays marked, until PopupListStateChange
    // or the next TryAddViewToPopuList takes it up again.
    if (readyPopViewList.empty())
        isHadPopuView = false;
}

} // namespace GameModule
