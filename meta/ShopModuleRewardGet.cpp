/*
 * Grants energy and patrol earnings and keeps the daily counters and the patrol clock behind them.
 * Energy and fast patrols each have a record with one counter for paid claims, one for ad claims
 * and the time of the last claim; the view getters zero the counters on a new day and store them
 * back. Idle and fast patrols share one reward calculation, fed with the minutes since the clock
 * started or with a fixed time from the tuning table. Only an idle claim restarts the clock.
 */
#include "meta/ShopModuleRewardGet.h"

#include "meta/EquipmentModule.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/ModuleLinks.h"
#include "meta/PlayerModule.h"

#include "config/lobby/ChapterTables.h"
#include "engine/core/Log.h"
#include "engine/core/Refuse.h"
#include "shell/TAMgr.h"

#include <algorithm>
#include <cmath>

namespace GameModule {

namespace {

constexpr int kGoldItem = static_cast<int>(PropDefine::GoldCoin);
constexpr int kExpItem = static_cast<int>(PropDefine::Exp);

// Bought energy flies from the press, an ad's from the screen centre, into the energy counter.
void FlyEnegry(int count, bool fromPointer) {
    // The flight is only a visual effect: without a link installed it is skipped and the energy is
    // still granted.
    if (const auto& fly = Links().flyProps) {
        fly({{static_cast<int>(PropDefine::Enegry), static_cast<float>(count)}}, fromPointer);
    }
}

} // namespace

void ShopModuleRewardGet::OnInit() {
    data = shopModule->Data().RewardGet;
}

void ShopModuleRewardGet::OnPatrolUnlock(int id) {
    // The clock starts 3600 seconds back, so a claim made right after the unlock already counts 60
    // minutes. If the patrol cap allows that much, it is also enough for one hour's worth of
    // drawings and equipment.
    if (id == kPatrolFunction)
        data.PatrolStartTime = Now().AddSeconds(-3600.0);
}

// Works on a copy, so a reset lasts only if the caller stores the result. Calling it again on the
// same new day changes nothing more, because the counters stay at zero until a claim.
RewardGetInfo ShopModuleRewardGet::RefreshGetInfo(RewardGetInfo info) {
    if (ShopModule::IsNewDay(info.LastGetTime)) {
        info.GetByCurrencyTimes = 0;
        info.GetByADTimes = 0;
    }
    return info;
}

const GameConfig::Player::Others* ShopModuleRewardGet::Tuning() const {
    const auto* row = playerModule->GetOthersCfg();
    if (row == nullptr)
        engine::log::Error("the tuning table has no row 1; energy and patrol offers are closed");
    return row;
}

const GameConfig::Patrol::Revenue* ShopModuleRewardGet::Revenue() const {
    const int chapter = playerModule->GetUnLockChapter();
    const auto* row = LobbyTables().TbPatrolRevenue().GetOrDefault(chapter);
    if (row == nullptr)
        engine::log::Error("chapter {} has no patrol revenue row; the patrol earns nothing", chapter);
    return row;
}

// Not const, because it stores the refreshed counters before copying them into the view.
EngryBuyViewInfo ShopModuleRewardGet::GetEngryBuyInfo() {
    data.EngryGetInfo = RefreshGetInfo(data.EngryGetInfo);
    EngryBuyViewInfo view;
    view.GetInfo = data.EngryGetInfo;
    // Without the tuning row the limits stay 0, which also closes the ad offer in
    // ADGetEnegryAvailable.
    if (const auto* tuning = Tuning()) {
        view.DiamondsGetEngryCount = tuning->EnegryBuyReplyCount;
        view.DiamondsCostCount = tuning->EnegryBuyPrice;
        view.DiamondsGetMaxTimes = tuning->EnegryDailyBuyTimes;
        view.ADGetEngryCount = tuning->EnegryADReplyCount;
        view.ADGetMaxTimes = tuning->EnegryDailyADTimes;
    }
    return view;
}

// Energy beyond the storage cap is cut by the currency, as every grant of energy is.
bool ShopModuleRewardGet::BuyEngryByDiamonds() {
    const auto* tuning = Tuning();
    if (tuning == nullptr)
        return false;
    RewardGetInfo& info = data.EngryGetInfo;
    // The number of purchases made is also the index of the next price: after two purchases n is 2
    // and the third price applies.
    const int n = info.GetByCurrencyTimes;
    if (n >= tuning->EnegryDailyBuyTimes)
        return false;
    // The price list can be shorter than the daily limit. With a limit of 5 and 3 prices, the
    // fourth purchase is refused here instead of reading past the end.
    if (n < 0 || n >= static_cast<int>(tuning->EnegryBuyPrice.size()))
        return engine::Refuse(false, "energy purchase {} of the day has no price; refused", n + 1);
    // The last check that can refuse; the counter, time and energy change only once the diamonds
    // are paid.
    if (!playerModule->Diamonds().Cost(static_cast<float>(tuning->EnegryBuyPrice[n]), ChangeReason::Cost))
        return false;
    info.GetByCurrencyTimes = n + 1;
    info.LastGetTime = Now();
    playerModule->Enegry().Add(static_cast<float>(tuning->EnegryBuyReplyCount), ChangeReason::Normal);
    FlyEnegry(tuning->EnegryBuyReplyCount, true);
    ModuleCenter& hub = ModuleCenter::Instance();
    hub.EquipmentModule().ClearCacheInfo();
    SetDirty();
    hub.AddDataField(DataFieldName::GetEnegry, 1.0);
    return true;
}

bool ShopModuleRewardGet::ADGetEnegryAvailable() {
    const EngryBuyViewInfo view = GetEngryBuyInfo();
    return view.ADGetMaxTimes - view.GetInfo.GetByADTimes > 0;
}

bool ShopModuleRewardGet::GetEnegryByAD() {
    const auto* tuning = Tuning();
    // ADGetEnegryAvailable also refreshes the counters, so it must run before the increment below.
    // Stamping today's time first would hide the new day and keep yesterday's count.
    if (tuning == nullptr || !ADGetEnegryAvailable()) {
        engine::log::Info("energy by ad: today's ads are used; nothing granted");
        return false;
    }
    data.EngryGetInfo.GetByADTimes += 1;
    data.EngryGetInfo.LastGetTime = Now();
    playerModule->Enegry().Add(static_cast<float>(tuning->EnegryADReplyCount), ChangeReason::Normal);
    FlyEnegry(tuning->EnegryADReplyCount, false);
    ModuleCenter& hub = ModuleCenter::Instance();
    hub.EquipmentModule().ClearCacheInfo();
    SetDirty();
    // An ad claim counts in its own field and in the total that diamond purchases also raise.
    hub.AddDataField(DataFieldName::ADGetEnegry, 1.0);
    hub.AddDataField(DataFieldName::GetEnegry, 1.0);
    return true;
}

PatrolViewInfo ShopModuleRewardGet::GetPatrolViewInfo() const {
    PatrolViewInfo view;
    view.StartTime = data.PatrolStartTime;
    if (const auto* tuning = Tuning()) {
        view.RefreshInterval = tuning->PatrolRefreshTime;
        view.PatrolMaxTime = tuning->PatrolMaxTime;
        view.CollectLimitTime = tuning->PatrolCollectLimtTime;
    }
    if (const auto* revenue = Revenue()) {
        view.GoldGoin = revenue->GoldCoin;
        view.Exp = revenue->Exp;
    }
    return view;
}

PatrolReward ShopModuleRewardGet::CalPatrolReward() const {
    // Only whole minutes count: 59 seconds give 0 and 90 seconds give 1. The clamp keeps the value
    // within int range before the cast, and a start time in the future ends up negative, which
    // earns nothing.
    const double minutes = std::floor(SecondsBetween(data.PatrolStartTime, Now()) / 60.0);
    return CalPatrolReward(static_cast<int>(std::clamp(minutes, -1.0, 1e9)));
}

PatrolReward ShopModuleRewardGet::CalPatrolReward(int min) const {
    const auto* tuning = Tuning();
    const auto* revenue = Revenue();
    if (tuning == nullptr || revenue == nullptr)
        return {};
    // Time beyond the cap is not paid: 600 minutes under a cap of 480 count as 480.
    const int m = std::min(min, tuning->PatrolMaxTime);
    if (m <= 0)
        return {};
    // Single precision, divided before multiplied: the hourly rates spread over the minutes.
    const auto perMinutes = [m](int perHour) {
        // Rounded down: 100 an hour over 50 minutes is 83.3, so 83.
        return static_cast<int>(std::floor(static_cast<float>(perHour) / 60.0f * static_cast<float>(m)));
    };
    // Gold and experience are listed even when they round to 0, so an empty result means no
    // minutes counted or a table row was missing, not a small reward.
    PatrolReward reward{{kGoldItem, perMinutes(revenue->GoldCoin)}, {kExpItem, perMinutes(revenue->Exp)}};
    if (m >= 60) {
        // Drawings and equipment are paid by full hours: 150 minutes give 2 hours' worth, and the
        // other 30 minutes add none.
        const int hours = m / 60;
        reward.emplace_back(revenue->Drawing.PropID, revenue->Drawing.Count * hours);
        reward.emplace_back(revenue->Equipment.PropID, revenue->Equipment.Count * hours);
    }
    return reward;
}

namespace {

// Gives 0 for a reward without a gold entry, including an empty one.
int GoldOf(const PatrolReward& reward) {
    const auto it = std::ranges::find(reward, kGoldItem, &PatrolReward::value_type::first);
    return it == reward.end() ? 0 : it->second;
}

} // namespace

// A claim before a whole minute has passed earns nothing, so it is refused and the clock runs on.
void ShopModuleRewardGet::GetPatrolReward() {
    const PatrolReward reward = CalPatrolReward();
    if (reward.empty()) {
        engine::log::Info("patrol claim before a whole minute: nothing to claim");
        return;
    }
    // The event reports the time since PatrolStartTime, so it must be sent before the clock
    // restarts. The reward was worked out above for the same reason.
    Ta("common");
    // Restarting at the current moment drops the unfinished minute: a claim after 10 minutes 40
    // seconds pays 10 and does not carry over the 40 seconds.
    data.PatrolStartTime = Now();
    ModuleCenter& hub = ModuleCenter::Instance();
    hub.AddProp(reward);
    hub.AddDataField(DataFieldName::GetPatrolReward, 1.0);
    hub.AddDataField(DataFieldName::PatrolGetCoin, GoldOf(reward));
    SetDirty();
}

PatrolFastViewInfo ShopModuleRewardGet::GetPatrolFastViewInfo() {
    data.PatrolGetInfo = RefreshGetInfo(data.PatrolGetInfo);
    PatrolFastViewInfo view;
    view.GetInfo = data.PatrolGetInfo;
    if (const auto* tuning = Tuning()) {
        view.EngryCostCount = tuning->PatrolFastEnegryCount;
        view.EnegryGetMaxTimes = tuning->PatrolDailyFastEnegryTimes;
        view.ADGetMaxTimes = tuning->PatrolDailyFastADTimes;
    }
    return view;
}

PatrolReward ShopModuleRewardGet::CalPatrolFastReward() const {
    const auto* tuning = Tuning();
    // The fixed fast time goes through the same calculation, so the patrol cap and the full-hour
    // rule apply to it as well.
    return tuning == nullptr ? PatrolReward{} : CalPatrolReward(tuning->PatrolFastTime);
}

// The idle patrol keeps counting: a fast patrol does not move its clock.
void ShopModuleRewardGet::GivePatrolFastReward() {
    const PatrolReward reward = CalPatrolFastReward();
    ModuleCenter& hub = ModuleCenter::Instance();
    hub.AddProp(reward);
    hub.AddDataField(DataFieldName::AllFastPatrol, 1.0);
    hub.AddDataField(DataFieldName::PatrolGetCoin, GoldOf(reward));
    SetDirty();
}

bool ShopModuleRewardGet::PatrolFastByEngry() {
    // Getting the view first resets the stored counters on a new day, before the limit check and
    // the increment use them.
    const PatrolFastViewInfo view = GetPatrolFastViewInfo();
    const auto* tuning = Tuning();
    // The limit is tested before the cost, so no energy is spent once the day's fast patrols are
    // used.
    if (tuning == nullptr || view.GetInfo.GetByCurrencyTimes >= view.EnegryGetMaxTimes ||
        !playerModule->Enegry().Cost(static_cast<float>(view.EngryCostCount), ChangeReason::Cost))
        return false;
    data.PatrolGetInfo.GetByCurrencyTimes += 1;
    data.PatrolGetInfo.LastGetTime = Now();
    Ta("enegry");
    GivePatrolFastReward();
    // Counts energy-paid fast patrols only; GivePatrolFastReward has already counted this one
    // among all fast patrols.
    ModuleCenter::Instance().AddDataField(DataFieldName::GetFastPatrol, 1.0);
    return true;
}

bool ShopModuleRewardGet::ADGetPatrolFastAvailable() {
    const PatrolFastViewInfo view = GetPatrolFastViewInfo();
    return view.ADGetMaxTimes - view.GetInfo.GetByADTimes > 0;
}

bool ShopModuleRewardGet::GetPatrolFastByAD() {
    // This check refreshes the stored counters, so the increment below starts from today's count.
    if (!ADGetPatrolFastAvailable()) {
        engine::log::Info("fast patrol by ad: today's ads are used; nothing granted");
        return false;
    }
    data.PatrolGetInfo.GetByADTimes += 1;
    data.PatrolGetInfo.LastGetTime = Now();
    Ta("AD");
    GivePatrolFastReward();
    ModuleCenter::Instance().AddDataField(DataFieldName::ADPatrolFast, 1.0);
    return true;
}

void ShopModuleRewardGet::Ta(std::string_view claimType) const {
    const DateTime now = Now();
    engine::EventProperties properties;
    properties["Type"] = claimType;
    // Seconds on the idle patrol's clock, for fast claims too, since they do not restart it.
    properties["rewardtime"] = SecondsBetween(data.PatrolStartTime, now);
    properties["Claimtime"] = now.ToIso();
    TAMgr::Instance().Track(TAMgr::TAType::Patrol, properties);
}

} // namespace GameModule
