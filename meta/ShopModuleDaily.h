#pragma once

#include "meta/ShopModule.h"
#include "meta/ShowPropMgr.h"

#include "config/lobby/DailyShopTables.h"

#include <functional>
#include <optional>
#include <vector>

namespace GameModule {

struct DailyItemInfo {
    DailyShopType Type = DailyShopType::Diamonds;
    int ID = 0;
    float Discount = 0.0f;
    int TagSource = 0;
    GameModule::BuyItemInfo BuyItemInfo;
    int ADGetLeftTimes = 0;
    DateTime NextADGetTime;
    DateTime LastGetTime;
    int BuyGetLeftTimes = 0;
    bool FreeGet = false;
};

// The daily shop: one good per row of the daily table, rolled by weight once a calendar day; each is
// taken along its cooldown ladder (free steps, or ads for the first good) or bought with a currency
// a number of times a day.
class ShopModuleDaily final : public ShopModulePartBase {
public:
    // Rolls the day's goods when a new day has begun.
    void RefreshGoodsInfo();
    std::vector<int> GetGoodsIDList() const;
    // All zero for an id without a good.
    DailyItemInfo GetDailyInfoByID(int ID) const;
    // A free ladder step is taken at once; otherwise the good is bought while purchases are left;
    // otherwise the ladder's tip is shown. `callback` (may be empty) runs after a claim or purchase.
    void TryGetDailyGoods(int index, std::function<void()> callback);
    // Takes a free ladder step, granted without payment; shows the step's tip for an ad step.
    bool GetDailyGoodsByAD(int index);
    // Opens the buy confirmation; only a confirmed, paid purchase is granted and counted.
    void GetDailyGoodsByCurrency(int index, std::function<void()> callback);
    ShopRedState UpdateRedState() const override;
    bool ADGetDiamondsAvailable() const;
    // The ad grant of the first good, without payment; false when its step is not open.
    bool ADGetDiamonds();

    // The good as sold: item, count, quality and price; nullopt when a stored index names no entry.
    static std::optional<GameModule::BuyItemInfo> GetDailyGoodsBuyInfo(const DailyShopGoodsInfo& good);
    const std::vector<DailyShopGoodsInfo>& GoodsInfo() const { return *goodsInfo; }

private:
    void OnInit() override;
    // Null, logged, for an index without a good or a good without its row.
    DailyShopGoodsInfo* Good(int index) const;
    static const GameConfig::Shop::DailyOpen* OpenRow(int ID);
    static DailyShopGoodsInfo Roll(const GameConfig::Shop::DailyOpen& row);
    void TakeLadderStep(DailyShopGoodsInfo& good);
    void Buy(int index, const GameModule::BuyItemInfo& info, std::function<void()> callback);

    std::vector<DailyShopGoodsInfo>* goodsInfo = nullptr;
};

} // namespace GameModule
