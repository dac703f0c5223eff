/*
 * Keeps the lobby shop's saved record and lets four parts work on it, while the module itself
 * handles loading, saving, events, the badge and the ad offers. Init loads the record, creates the
 * parts, then subscribes to the bus and registers as offer host. A part that changes something
 * calls SetDirty, which marks the module for saving and recomputes the badge from the answers of
 * the parts. The badge arms at most one timer for the next cooldown, so it can light without an
 * event. Ad offers come in through Available and Grant, which route a type to the part that owns
 * it.
 */
#include "meta/ShopModule.h"

#include "meta/EquipmentModule.h"
#include "meta/ModuleCenter.h"
#include "meta/RedotMgr.h"
#include "meta/ShopModuleDaily.h"
#include "meta/ShopModuleDrawCard.h"
#include "meta/ShopModuleGoldCoin.h"
#include "meta/ShopModuleRewardGet.h"

#include "engine/core/Log.h"
#include "engine/core/Timers.h"
#include "shell/GameEvents.h"

#include <algorithm>
#include <cmath>

namespace GameModule {

// Runs again on a reload, so OnInit has to cope with a part that was set up before.
void ShopModulePartBase::Init(ShopModule& shop) {
    shopModule = &shop;
    playerModule = &shop.Player();
    OnInit();
}

void ShopModulePartBase::SetDirty() {
    shopModule->SetDirty();
    shopModule->UpdateRedState();
}

ShopModule::ShopModule(GameModule::PlayerModule& playerModule)
    : ModuleBase("ShopModule"), playerModule(playerModule) {}

// The red-dot recheck goes silent with the module's lifetime: at exit the timers may be gone already.
ShopModule::~ShopModule() {
    AdsButtonHelper::SetOfferHost(nullptr);
}

void ShopModule::Init() {
    data = GetLocalData(ShopData::Default());
    rewardGetPart = &AddPart<ShopModuleRewardGet>();
    drawCardPart = &AddPart<ShopModuleDrawCard>();
    dailyPart = &AddPart<ShopModuleDaily>();
    goldCoinPart = &AddPart<ShopModuleGoldCoin>();
    Subscribe();
    AdsButtonHelper::SetOfferHost(this);
    UpdateRedState();
}

// The bus handlers were added once at Init; a reload only refreshes the parts.
void ShopModule::ReInit() {
    data = GetLocalData(ShopData::Default());
    for (const auto& one : part)
        one->Init(*this);
    UpdateRedState();
}

void ShopModule::Save2Local() {
    // These two parts hand over their state here; the daily goods and the pools are edited inside
    // data through pointers, so they need no copying.
    data.RewardGet = rewardGetPart->Data();
    data.ShopGoldCoinInfo = goldCoinPart->Info();
    SetBaseData(ToJson(data));
    ModuleBase::Save2Local();
}

void ShopModule::Release() {
    CancelRedRecheck();
    subscriptions.clear();
    AdsButtonHelper::SetOfferHost(nullptr);
    ModuleBase::Release();
}

bool ShopModule::IsNewDay(const DateTime& lastTime) {
    return DaysBetween(lastTime, Now()) >= 1;
}

void ShopModule::ShowCurrencyLimitTip(int costID) {
    ModuleCenter::Instance().ShowMessageTip(costID == static_cast<int>(PropDefine::Diamonds)
                                                ? MessageTip::DiamondsLimit
                                                : MessageTip::GoldCoinLimit);
}

void ShopModule::Subscribe() {
    auto& bus = engine::EventBus::Instance();
    const auto& events = GameDefine::EventDefine::Get();
    const auto& modules = GameEvents::ModuleEvent::Get();
    subscriptions.push_back(bus.Subscribe(events.UpdateRedStateEvent, [this] { UpdateRedState(); }));
    subscriptions.push_back(bus.Subscribe(events.FunctionUnlockEvent,
                                          [this](int function) { rewardGetPart->OnPatrolUnlock(function); }));
    subscriptions.push_back(bus.Subscribe(modules.NextDayTrigger, [this] { OnNextDay(); }));
    // A key gained or spent changes what the pools offer.
    subscriptions.push_back(
        bus.Subscribe(modules.EquipmentOnItemChange, [this](EquipmentChange change, int, BackpackType) {
            if (change == EquipmentChange::ItemCountChange)
                UpdateRedState();
        }));
}

// The daily goods and the gold packs start over at midnight also while the game runs.
void ShopModule::OnNextDay() {
    dailyPart->RefreshGoodsInfo();
    goldCoinPart->RefreshGoldCoinInfo();
    UpdateRedState();
}

void ShopModule::UpdateRedState() {
    // AddPart initialises a part before adding it to the list, so a SetDirty during the first
    // OnInit lands here with fewer than four parts. That pass is skipped, and the call at the end
    // of Init makes up for it.
    if (part.size() < 4)
        return;
    ShopRedState shop;
    for (const auto& one : part)
        shop.Add(one->UpdateRedState());
    shopPageDot = shop.claimable ? 1 : 0;
    RedotMgr::Instance().SetRedNodeState(RedotMgr::RedPathType::ShopPage, shopPageDot);
    CancelRedRecheck();
    // The wait is rounded up so that the recheck does not come before the cooldown ends, and is at
    // least one second: 0.3 becomes 1, 12.2 becomes 13. The token ties the callback to this
    // module's lifetime.
    if (shop.nextInSeconds)
        redRecheckTimer = engine::Timers::Once(
            std::max(1.0, std::ceil(*shop.nextInSeconds)), [this] { UpdateRedState(); }, lifetime.Token());
}

void ShopModule::CancelRedRecheck() {
    if (redRecheckTimer != -1)
        engine::Timers::Cancel(redRecheckTimer);
    // -1 marks that no timer is pending, so a second call cancels nothing.
    redRecheckTimer = -1;
}

bool ShopModule::Available(AdsShowType type) {
    switch (type) {
    case AdsShowType::AddEnegry:
        return rewardGetPart->ADGetEnegryAvailable();
    case AdsShowType::PatrolFast:
        return rewardGetPart->ADGetPatrolFastAvailable();
    case AdsShowType::ShopLowBox:
        return drawCardPart->ADGetLowBoxAvailable();
    case AdsShowType::ShopHighBox:
        return drawCardPart->ADGetHighBoxAvailable();
    case AdsShowType::ShopGoldCoin:
        return goldCoinPart->ADGetGoldCoinAvailable();
    case AdsShowType::ShopDailyDiamonds:
        return dailyPart->ADGetDiamondsAvailable();
    }
    // Reached only by a value outside the cases above; such an offer is not available.
    return false;
}

void ShopModule::Grant(AdsShowType type) {
    switch (type) {
    case AdsShowType::AddEnegry:
        rewardGetPart->GetEnegryByAD();
        return;
    case AdsShowType::PatrolFast:
        rewardGetPart->GetPatrolFastByAD();
        return;
    case AdsShowType::ShopLowBox:
        drawCardPart->ADGetLowBox();
        return;
    case AdsShowType::ShopHighBox:
        drawCardPart->ADGetHighBox();
        return;
    case AdsShowType::ShopGoldCoin:
        goldCoinPart->ADGetGoldCoin();
        return;
    case AdsShowType::ShopDailyDiamonds:
        dailyPart->ADGetDiamonds();
        return;
    }
    engine::log::Error("ad offer {} does not exist; nothing granted", static_cast<int>(type));
}

void ShopModule::ShowMessageTip(MessageTip tip) {
    ModuleCenter::Instance().ShowMessageTip(tip);
}

} // namespace GameModule
