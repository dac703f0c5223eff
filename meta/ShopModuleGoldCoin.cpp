/*
 * Works out what a gold pack is worth and grants it, either for its currency price or as a step of
 * the daily cooldown ladder. Each ladder check builds a ShopLadder from the pack's own cooldown
 * list plus the one stored counter and last take time, so a step taken on one pack counts for the
 * others too. GetGoldCoins pays and grants; the ladder methods call it with free set and advance
 * the ladder only after it succeeds.
 */
#include "meta/ShopModuleGoldCoin.h"

#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/PlayerModule.h"
#include "meta/ShopLadder.h"

#include "config/lobby/ChapterTables.h"
#include "config/lobby/ShopTables.h"
#include "engine/core/Log.h"
#include "engine/core/Refuse.h"

namespace GameModule {

void ShopModuleGoldCoin::OnInit() {
    goldCoinInfo = shopModule->Data().ShopGoldCoinInfo;
    RefreshGoldCoinInfo();
}

// Viewing or taking a pack does not check the day: the ladder starts over only when this runs, at
// init or when called from outside.
void ShopModuleGoldCoin::RefreshGoldCoinInfo() {
    if (!ShopModule::IsNewDay(goldCoinInfo.LastRefreshTimes))
        return;
    const DateTime now = Now();
    goldCoinInfo = {1, 0, 0, now.AddSeconds(-86'400.0), now};
}

// Two hours at a chapter rate of 500 give 1000 gold.
float ShopModuleGoldCoin::GetGoldCoinAmount(int hour) const {
    const int chapter = playerModule->GetUnLockChapter();
    const auto* revenue = LobbyTables().TbPatrolRevenue().GetOrDefault(chapter);
    if (revenue == nullptr)
        return engine::Refuse(0.0f, "chapter {} has no patrol revenue row; a gold pack holds nothing",
                              chapter);
    return static_cast<float>(hour) * static_cast<float>(revenue->GoldCoin);
}

const GameConfig::Shop::GoldCoin* ShopModuleGoldCoin::Row(int ID) {
    const auto* row = LobbyTables().TbShopGoldCoin().GetOrDefault(ID);
    if (row == nullptr)
        engine::log::Error("gold pack {} has no row", ID);
    return row;
}

ShopGoldCoinItemInfo ShopModuleGoldCoin::GetGoldCoinInfoByID(int ID) const {
    const auto* row = Row(ID);
    if (row == nullptr)
        return {};
    const ShopLadder ladder{row->ADGetCDTimeArr, goldCoinInfo.ADGetTimes, goldCoinInfo.LastGetTimes};
    ShopGoldCoinItemInfo view{
        ID,   row->IconSource, GetGoldCoinAmount(row->PatrolCoinHour), row->PatrolCoinHour, row->CostCount, 0,
        false};
    // A pack without cooldowns keeps 0 steps left and is not free. FreeGet also needs a step left,
    // so a used-up ladder does not show as free.
    if (!row->ADGetCDTimeArr.empty()) {
        view.ADGetLeftTimes = ladder.LeftTimes();
        view.FreeGet = view.ADGetLeftTimes > 0 && ladder.CurrentIsFree();
    }
    return view;
}

// With free set, no price is taken; moving the ladder is left to the caller.
bool ShopModuleGoldCoin::GetGoldCoins(int ID, bool free) {
    const auto* row = Row(ID);
    if (row == nullptr)
        return false;
    ModuleCenter& hub = ModuleCenter::Instance();
    // Payment comes before the grant, so a failed payment shows the tip and adds no gold.
    if (!free && !hub.CostProp(row->CostID, row->CostCount, ChangeReason::GetGoldCoins)) {
        ShopModule::ShowCurrencyLimitTip(row->CostID);
        return false;
    }
    playerModule->GoldCoin().Add(GetGoldCoinAmount(row->PatrolCoinHour), ChangeReason::Normal);
    return true;
}

void ShopModuleGoldCoin::TakeLadderStep() {
    goldCoinInfo.ADGetTimes += 1;
    goldCoinInfo.LastGetTimes = Now();
    SetDirty();
}

bool ShopModuleGoldCoin::GetGoldCoinByAD(int ID) {
    const auto* row = Row(ID);
    if (row == nullptr)
        return false;
    const ShopLadder ladder{row->ADGetCDTimeArr, goldCoinInfo.ADGetTimes, goldCoinInfo.LastGetTimes};
    if (!ladder.Current())
        return false;
    // Despite the method's name, only a free step is granted here; any other step gets the
    // ladder's tip.
    if (!ladder.CurrentIsFree()) {
        ModuleCenter::Instance().ShowMessageTip(ladder.RefusalTip());
        return false;
    }
    if (!GetGoldCoins(ID, true))
        return false;
    TakeLadderStep();
    return true;
}

bool ShopModuleGoldCoin::ADGetGoldCoinAvailable() const {
    const auto* row = Row(kAdPack);
    return row != nullptr &&
           ShopLadder{row->ADGetCDTimeArr, goldCoinInfo.ADGetTimes, goldCoinInfo.LastGetTimes}.AdStepOpen();
}

bool ShopModuleGoldCoin::ADGetGoldCoin() {
    if (!ADGetGoldCoinAvailable()) {
        engine::log::Info("gold pack by ad: the ad step is not open; nothing granted");
        return false;
    }
    if (!GetGoldCoins(kAdPack, true))
        return false;
    TakeLadderStep();
    ModuleCenter::Instance().AddDataField(DataFieldName::ADGetGoldCoin, 1.0);
    return true;
}

// The ladder is shared by all packs; only pack 1's ad steps can be taken (by the ad button).
ShopRedState ShopModuleGoldCoin::UpdateRedState() const {
    // The first pack in table order that still has a current step decides the result; later packs
    // are not looked at.
    for (const auto* row : LobbyTables().TbShopGoldCoin().DataList()) {
        const ShopLadder ladder{row->ADGetCDTimeArr, goldCoinInfo.ADGetTimes, goldCoinInfo.LastGetTimes};
        if (ladder.Current())
            return ladder.RedState(row->ID == kAdPack);
    }
    return {};
}

} // namespace GameModule
