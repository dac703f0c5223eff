#pragma once

#include "meta/DateTime.h"
#include "meta/Records.h"

#include "config/lobby/DailyShopTables.h"
#include "config/lobby/PoolTables.h"

#include <map>
#include <vector>

namespace GameModule {

using DailyShopType = GameConfig::Enum::DailyShopType;
using DrawCardPoolType = GameConfig::Enum::DrawCardPoolType;

// Daily-limited claims of one kind: how many were paid for and how many came by an ad today.
struct RewardGetInfo {
    DateTime LastGetTime;
    int GetByCurrencyTimes = 0;
    int GetByADTimes = 0;
    bool operator==(const RewardGetInfo&) const = default;
};

struct ShopRewardGet {
    RewardGetInfo EngryGetInfo;
    RewardGetInfo PatrolGetInfo;
    // The idle patrol counts from here.
    DateTime PatrolStartTime;
    bool operator==(const ShopRewardGet&) const = default;
};

struct DrawCardTimesInfo {
    int DailyGetTimes = 0;
    DateTime LastGetTime;
    bool operator==(const DrawCardTimesInfo&) const = default;
};

// One pool's draw counters: the ad cooldown, the must-hit and newcomer counters and the purple cycle.
struct NoramlDrawCardInfo {
    DrawCardPoolType type = DrawCardPoolType::GreenPool;
    DateTime LastADGetTime;
    std::vector<int> MustHitLeftTime;
    // [0] draws before the newcomer result is forced, [1] newcomer draws left; -1 is over.
    std::vector<int> GreenerHitTime{-1, -1};
    int HitCircleTime = 0;
    int HitTime = 0;
    DrawCardTimesInfo TimesInfo;
    bool operator==(const NoramlDrawCardInfo&) const = default;
};

// One rolled good of the daily shop; the indices are the WeightIDs of its rolled entries.
struct DailyShopGoodsInfo {
    int ID = 0;
    DailyShopType ShopType = DailyShopType::Diamonds;
    int ADGetTimes = 0;
    int BuyTimes = 0;
    DateTime LastGetTimes;
    int GoodsIndex = 0;
    int DiscountIndex = 0;
    int PropIndex = 0;
    int CountIndex = 0;
    bool operator==(const DailyShopGoodsInfo&) const = default;
};

struct ShopGoldCoinInfo {
    int ID = 0;
    int ADGetTimes = 0;
    int BuyTimes = 0;
    DateTime LastGetTimes;
    DateTime LastRefreshTimes;
    bool operator==(const ShopGoldCoinInfo&) const = default;
};

struct ShopData {
    ShopRewardGet RewardGet;
    // Pool id (a pool table row) to its state.
    std::map<int, NoramlDrawCardInfo> PoolInfoDic;
    DateTime DailyShopLastRefreshTime;
    std::vector<DailyShopGoodsInfo> DailyGoodsInfo;
    GameModule::ShopGoldCoinInfo ShopGoldCoinInfo;

    // The record of a player without one: the patrol counts from now and the goods roll at once.
    static ShopData Default();
    bool operator==(const ShopData&) const = default;
};

RecordJson ToJson(const ShopData& data);
// Field by field: an entry that cannot be read is named in `bad` and left out (a pool then starts
// afresh); goods of which one cannot be read are all dropped and rolled again, since each good's
// place is its row. False only when `json` is no object.
bool FromJson(const RecordJson& json, ShopData& out, BadFields& bad);

} // namespace GameModule
