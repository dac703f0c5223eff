#pragma once

#include "meta/ModuleBase.h"

#include "config/lobby/UnlockTables.h"
#include "engine/core/Lifetime.h"
#include "engine/events/EventBus.h"
#include "shell/Tables.h"

#include <vector>

namespace GameModule {

using Popup = GameConfig::Player::Popup;
using PopupViewType = GameConfig::Enum::PopupViewType;
using ViewPopTime = GameConfig::Enum::ViewPopTime;
using PopCondition = GameConfig::Enum::PopCondition;

// The lobby windows that open by themselves: collected at the moments the popup table names, held
// until the lobby is in the right place, then opened one at a time by priority.
class PopupViewMgr final : public ModuleBase {
public:
    PopupViewMgr();

    void Init() override;
    void ReInit() override {}
    void Release() override;

    // A popup run is in progress; the tutorial waits meanwhile.
    bool IsHadPopupView() const { return isHadPopuView; }
    // The open popup closed: the next one opens, or the run ends.
    void UpdateReadViewList();
    // The resume offer was accepted: the open popup counts as closed and nothing further opens.
    void UpdateReadViewListOnly();
    bool IsCanShow(const Popup* cfg) const;

    void TryAddViewToWaitList(ViewPopTime time);
    void TryAddViewToPopuList(PopCondition condition);
    void CheckReadyViewList();

    const std::vector<int>& WaitPopViewList() const { return waitPopViewList; }
    const std::vector<const Popup*>& ReadyPopViewList() const { return readyPopViewList; }

private:
    // Opens the popup's window; false when none opened.
    bool Open(const Popup& cfg);
    // Forgets the show counts of the rows with that reset time.
    static void ResetShowTimes(GameConfig::Enum::PopupViewResetTime resetTime);

    std::vector<int> waitPopViewList;
    std::vector<const Popup*> readyPopViewList;
    bool isViewPopu = false;
    bool isHadPopuView = false;
    std::vector<engine::Subscription> subscriptions;
    engine::Lifetime lifetime;
};

} // namespace GameModule
