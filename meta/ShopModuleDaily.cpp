/*
 * Rolls the day's goods from weight tables and hands them out, either along a cooldown ladder or
 * for a currency. A roll stores only weight ids; item, count and price are looked up in the tables
 * when needed, so a good whose ids do not resolve can be neither shown nor granted.
 * TryGetDailyGoods chooses between a free step and a purchase, and a purchase with a cost passes
 * the confirmation before Buy charges and grants. ADGetDiamonds is the ad route for the first
 * good. The goods live in the shop's record, and changes to them end in SetDirty.
 */
#include "meta/ShopModuleDaily.h"

#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/ShopLadder.h"
#include "meta/ShopWeightPick.h"

#include "config/lobby/DailyShopTables.h"
#include "config/lobby/ShopLookup.h"
#include "engine/core/Log.h"
#include "engine/core/Refuse.h"
#include "shell/TAMgr.h"

#include <utility>

namespace GameModule {

namespace {

using GameConfig::Struct::DailyShopCountWeight;
using GameConfig::Struct::DailyShopDiscountWeight;
using GameConfig::Struct::DailyShopGoodsWeight;
using GameConfig::Struct::DailyShopPropWeight;

// The four rolled entries of a good.
struct DailyEntries {
    const DailyShopGoodsWeight* goods = nullptr;
    const DailyShopPropWeight* prop = nullptr;
    const DailyShopDiscountWeight* discount = nullptr;
    const DailyShopCountWeight* count = nullptr;
};

// Entry WeightID - 1 of the list; null when there is none.
template <typename T> const T* ByWeightID(const std::vector<T>& list, int weightID) {
    // This relies on the table lists being ordered by WeightID without gaps, because Roll stores
    // an entry's WeightID and it is read back here as a position. Id 0 gives null.
    return weightID >= 1 && weightID <= static_cast<int>(list.size()) ? &list[weightID - 1] : nullptr;
}

std::optional<DailyEntries> EntriesOf(const DailyShopGoodsInfo& good) {
    const auto& tables = LobbyTables();
    const auto* goods = GameConfig::GetDailyGoods(tables, good.ShopType);
    const auto* props = GameConfig::GetDailyProp(tables, good.ShopType);
    const auto* discounts = GameConfig::GetDailyDiscount(tables, good.ShopType);
    const auto* counts = GameConfig::GetDailyCount(tables, good.ShopType);
    if (goods == nullptr || props == nullptr || discounts == nullptr || counts == nullptr)
        return std::nullopt;
    DailyEntries entries{ByWeightID(goods->GoodsWeight, good.GoodsIndex),
                         ByWeightID(props->PropWeight, good.PropIndex),
                         ByWeightID(discounts->DiscountWeight, good.DiscountIndex),
                         ByWeightID(counts->CountWeight, good.CountIndex)};
    // All four entries or nothing: one id that does not resolve makes the whole good unusable, so
    // callers need not handle a half-filled offer.
    if (entries.goods == nullptr || entries.prop == nullptr || entries.discount == nullptr ||
        entries.count == nullptr)
        return std::nullopt;
    return entries;
}

bool SameOffer(const BuyItemInfo& a, const BuyItemInfo& b) {
    return a.PropID == b.PropID && a.PropCount == b.PropCount && a.Quality == b.Quality &&
           a.CostID == b.CostID && a.CostCount == b.CostCount;
}

void Grant(const BuyItemInfo& info) {
    ModuleCenter::Instance().AddProp(info.PropID, info.PropCount, info.Quality, ChangeReason::Normal);
}

// The ladder refers to the row's step list but copies the claim count and time. The row must
// outlive it, and a step taken later does not show in a ladder built before.
ShopLadder LadderOf(const GameConfig::Shop::DailyOpen& row, const DailyShopGoodsInfo& good) {
    return {row.ADGetCDTimeArr, good.ADGetTimes, good.LastGetTimes};
}

} // namespace

void ShopModuleDaily::OnInit() {
    goodsInfo = &shopModule->Data().DailyGoodsInfo;
    RefreshGoodsInfo();
}

const GameConfig::Shop::DailyOpen* ShopModuleDaily::OpenRow(int ID) {
    return LobbyTables().TbShopDailyOpen().GetOrDefault(ID);
}

DailyShopGoodsInfo ShopModuleDaily::Roll(const GameConfig::Shop::DailyOpen& row) {
    const auto& tables = LobbyTables();
    DailyShopGoodsInfo good;
    good.ID = row.ID;
    good.ShopType = row.ShopType;
    // Dating the last claim one day back lets a step of up to 1440 minutes open at once on a fresh
    // good: a step of 30 counts as open since 23.5 hours ago.
    good.LastGetTimes = Now().AddSeconds(-86'400.0);
    const auto* goods = GameConfig::GetDailyGoods(tables, row.ShopType);
    const auto* props = GameConfig::GetDailyProp(tables, row.ShopType);
    const auto* discounts = GameConfig::GetDailyDiscount(tables, row.ShopType);
    const auto* counts = GameConfig::GetDailyCount(tables, row.ShopType);
    const std::string what = "daily good " + std::to_string(row.ID);
    if (goods == nullptr || props == nullptr || discounts == nullptr || counts == nullptr) {
        engine::log::Error("{}: its kind lacks a weight table row; it is not offered today", what);
        // The good is still returned, with its id and kind but no rolled entries, so
        // RefreshGoodsInfo keeps one good per table row and indexes stay in step with the rows.
        return good;
    }
    const auto weight = [](const auto& entry) { return entry.Weight; };
    const auto* g = PickByWeight<DailyShopGoodsWeight>(AllOf(goods->GoodsWeight), weight, what);
    if (g == nullptr)
        return good;
    // The item is drawn only among props with the quality and type of the rolled goods entry,
    // which is why that roll has to come first.
    const auto* p = PickByWeight<DailyShopPropWeight>(
        Where(props->PropWeight,
              [g](const auto& prop) { return prop.Quality == g->Quality && prop.Type == g->Type; }),
        weight, what + " items");
    const auto* d = PickByWeight<DailyShopDiscountWeight>(AllOf(discounts->DiscountWeight), weight, what);
    const auto* c = PickByWeight<DailyShopCountWeight>(AllOf(counts->CountWeight), weight, what);
    if (p == nullptr || d == nullptr || c == nullptr)
        return good;
    // The indexes are set only once all four picks have succeeded, so a failed pick does not leave
    // a partly rolled good.
    good.GoodsIndex = g->WeightID;
    good.PropIndex = p->WeightID;
    good.DiscountIndex = d->WeightID;
    good.CountIndex = c->WeightID;
    engine::EventProperties properties;
    properties["type"] = "refresh";
    properties["propID"] = p->PropID;
    properties["propCount"] = c->Count;
    properties["quality"] = static_cast<int>(p->Quality);
    properties["costID"] = g->CostID;
    properties["discount"] = d->Discount;
    properties["tagSource"] = d->TagSource;
    TAMgr::Instance().Track(TAMgr::TAType::Shop, properties);
    return good;
}

void ShopModuleDaily::RefreshGoodsInfo() {
    if (!ShopModule::IsNewDay(shopModule->Data().DailyShopLastRefreshTime))
        return;
    // Replaces all goods together with their claim and purchase counts. Pointers to earlier goods
    // are invalid after this, so code that waits for the player has to keep an index and look the
    // good up again.
    goodsInfo->clear();
    for (const auto* row : LobbyTables().TbShopDailyOpen().DataList())
        goodsInfo->push_back(Roll(*row));
    // The stamp closes the day: without it the next call would roll again and reset the counts.
    shopModule->SetDailyShopLastRefreshTime();
    SetDirty();
}

std::vector<int> ShopModuleDaily::GetGoodsIDList() const {
    std::vector<int> ids;
    for (const DailyShopGoodsInfo& good : *goodsInfo)
        ids.push_back(good.ID);
    return ids;
}

std::optional<BuyItemInfo> ShopModuleDaily::GetDailyGoodsBuyInfo(const DailyShopGoodsInfo& good) {
    const std::optional<DailyEntries> entries = EntriesOf(good);
    if (!entries)
        return std::nullopt;
    return BuyItemInfo{.PropID = entries->prop->PropID,
                       .PropCount = entries->count->Count,
                       .Quality = entries->prop->Quality,
                       .CostID = entries->goods->CostID,
                       .CostCount = GameConfig::GetDailyPrice(
                           entries->count->Count, entries->goods->CostCount, entries->discount->Discount)};
}

DailyItemInfo ShopModuleDaily::GetDailyInfoByID(int ID) const {
    const auto it = std::ranges::find(*goodsInfo, ID, &DailyShopGoodsInfo::ID);
    const auto* row = OpenRow(ID);
    if (it == goodsInfo->end() || row == nullptr)
        return {};
    const std::optional<DailyEntries> entries = EntriesOf(*it);
    const std::optional<BuyItemInfo> buy = GetDailyGoodsBuyInfo(*it);
    if (!entries || !buy)
        return {};
    const ShopLadder ladder = LadderOf(*row, *it);
    DailyItemInfo view;
    view.Type = it->ShopType;
    view.ID = ID;
    view.Discount = entries->discount->Discount;
    view.TagSource = entries->discount->TagSource;
    view.BuyItemInfo = *buy;
    view.ADGetLeftTimes = ladder.LeftTimes();
    view.LastGetTime = it->LastGetTimes;
    view.BuyGetLeftTimes = row->BuyTimes - it->BuyTimes;
    // With an empty or used-up ladder there is no next step, so NextADGetTime and FreeGet keep
    // their defaults.
    if (ladder.Current()) {
        view.NextADGetTime = ladder.OpensAt();
        view.FreeGet = ladder.CurrentIsFree();
    }
    return view;
}

DailyShopGoodsInfo* ShopModuleDaily::Good(int index) const {
    // Checks both the index and the table row, so callers may dereference OpenRow for the good
    // they get back.
    if (index < 0 || index >= static_cast<int>(goodsInfo->size()) ||
        OpenRow((*goodsInfo)[index].ID) == nullptr) {
        return engine::Refuse(nullptr, "daily good {} does not exist", index);
    }
    return &(*goodsInfo)[index];
}

void ShopModuleDaily::TakeLadderStep(DailyShopGoodsInfo& good) {
    good.ADGetTimes += 1;
    good.LastGetTimes = Now();
    SetDirty();
}

void ShopModuleDaily::TryGetDailyGoods(int index, std::function<void()> callback) {
    const DailyShopGoodsInfo* good = Good(index);
    if (good == nullptr)
        return;
    const auto& row = *OpenRow(good->ID);
    const ShopLadder ladder = LadderOf(row, *good);
    const bool purchaseLeft = good->BuyTimes < row.BuyTimes;
    // One reaction per tap: a free step, else a purchase, else the ladder's tip.
    if (ladder.Current() && (ladder.CurrentIsFree() || !purchaseLeft)) {
        // With steps -1 and 30 and one purchase a day, the first tap takes the free step and the
        // second leads to the purchase. Once that is bought, the next tap comes here again and
        // only shows a tip, since the step needs an ad; the callback does not run then.
        if (GetDailyGoodsByAD(index) && callback)
            callback();
        return;
    }
    if (row.BuyTimes > 0)
        GetDailyGoodsByCurrency(index, std::move(callback));
}

bool ShopModuleDaily::GetDailyGoodsByAD(int index) {
    DailyShopGoodsInfo* good = Good(index);
    if (good == nullptr)
        return false;
    const ShopLadder ladder = LadderOf(*OpenRow(good->ID), *good);
    if (!ladder.Current())
        return false;
    if (!ladder.CurrentIsFree()) {
        ModuleCenter::Instance().ShowMessageTip(ladder.RefusalTip());
        return false;
    }
    // The offer is resolved before anything changes, so a good that names no entry neither grants
    // something nor uses up a step.
    const std::optional<BuyItemInfo> info = GetDailyGoodsBuyInfo(*good);
    if (!info)
        return false;
    Grant(*info);
    TakeLadderStep(*good);
    return true;
}

void ShopModuleDaily::GetDailyGoodsByCurrency(int index, std::function<void()> callback) {
    const DailyShopGoodsInfo* good = Good(index);
    if (good == nullptr || good->BuyTimes >= OpenRow(good->ID)->BuyTimes)
        return;
    const std::optional<BuyItemInfo> info = GetDailyGoodsBuyInfo(*good);
    if (!info)
        return;
    engine::EventProperties properties;
    properties["type"] = "buy";
    properties["id"] = good->ID;
    properties["count"] = info->PropCount;
    TAMgr::Instance().Track(TAMgr::TAType::Shop, properties);
    if (info->CostID <= 0) {
        Buy(index, *info, std::move(callback));
        return;
    }
    // The closure keeps its own copy of the offer as shown, which Buy compares with the good at
    // the time of confirmation; midnight may have rolled new goods in between.
    ShowPropMgr::Instance().ShowProp(
        ShowPropType::Buy, *info,
        [this, index, offer = *info, callback = std::move(callback)] { Buy(index, offer, callback); });
}

// The confirmed purchase: the offer must still be the good's (no roll in between) and within the
// day's limit, so a late or repeated confirmation never pays twice or past the limit.
void ShopModuleDaily::Buy(int index, const BuyItemInfo& info, std::function<void()> callback) {
    DailyShopGoodsInfo* good = Good(index);
    const std::optional<BuyItemInfo> current = good ? GetDailyGoodsBuyInfo(*good) : std::nullopt;
    if (!current || !SameOffer(*current, info) || good->BuyTimes >= OpenRow(good->ID)->BuyTimes) {
        engine::log::Warning("daily good {}: the confirmed offer is no longer on sale", index);
        return;
    }
    ModuleCenter& hub = ModuleCenter::Instance();
    // Payment comes before the grant, so a refused charge leaves the good and its counter
    // untouched and the callback does not run.
    if (info.CostID > 0 && !hub.CostProp(info.CostID, info.CostCount, ChangeReason::GetDailyGoods)) {
        ShopModule::ShowCurrencyLimitTip(info.CostID);
        return;
    }
    Grant(info);
    good->BuyTimes += 1;
    // A purchase also restarts the ladder's clock: with a 30-minute step, buying 10 minutes after
    // the last claim moves the opening from minute 30 to minute 40.
    good->LastGetTimes = Now();
    SetDirty();
    hub.AddDataField(DataFieldName::DailyShopBuy, 1.0);
    if (callback)
        callback();
}

ShopRedState ShopModuleDaily::UpdateRedState() const {
    ShopRedState shop;
    for (std::size_t i = 0; i < goodsInfo->size(); ++i) {
        const DailyShopGoodsInfo& good = (*goodsInfo)[i];
        const auto* row = OpenRow(good.ID);
        if (row == nullptr)
            continue;
        // Only the first good's ad steps can be taken, by the ad button.
        shop.Add(LadderOf(*row, good).RedState(i == 0));
    }
    return shop;
}

bool ShopModuleDaily::ADGetDiamondsAvailable() const {
    if (goodsInfo->empty())
        return false;
    const auto* row = OpenRow(goodsInfo->front().ID);
    // Open accepts free steps as well: a step of -1 opens one minute before the last claim, a
    // moment already past. The ad route can thus take either kind of step.
    return row != nullptr && LadderOf(*row, goodsInfo->front()).Open();
}

bool ShopModuleDaily::ADGetDiamonds() {
    // The step is tested again at the moment of granting, since another claim may have used it
    // after the offer was shown. The test also ensures that the list is not empty before front is
    // called below.
    if (!ADGetDiamondsAvailable()) {
        engine::log::Info("free diamonds by ad: the step is not open; nothing granted");
        return false;
    }
    DailyShopGoodsInfo& good = goodsInfo->front();
    const std::optional<BuyItemInfo> info = GetDailyGoodsBuyInfo(good);
    if (!info)
        return false;
    Grant(*info);
    TakeLadderStep(good);
    ModuleCenter::Instance().AddDataField(DataFieldName::FreeDailyShop, 1.0);
    return true;
}

} // namespace GameModule
