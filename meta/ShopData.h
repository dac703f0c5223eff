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

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("LastGetTime", self.LastGetTime);
        visit("GetByCurrencyTimes", self.GetByCurrencyTimes);
        visit("GetByADTimes", self.GetByADTimes);
    }
};

struct ShopRewardGet {
    RewardGetInfo EngryGetInfo;
    RewardGetInfo PatrolGetInfo;
    // The idle patrol counts from here.
    DateTime PatrolStartTime;
    bool operator==(const ShopRewardGet&) const = default;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("EngryGetInfo", self.EngryGetInfo);
        visit("PatrolGetInfo", self.PatrolGetInfo);
        visit("PatrolStartTime", self.PatrolStartTime);
    }
};

struct DrawCardTimesInfo {
    int DailyGetTimes = 0;
    DateTime LastGetTime;
    bool operator==(const DrawCardTimesInfo&) const = default;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("DailyGetTimes", self.DailyGetTimes);
        visit("LastGetTime", self.LastGetTime);
    }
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

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("type", self.type);
        visit("LastADGetTime", self.LastADGetTime);
        visit("MustHitLeftTime", self.MustHitLeftTime);
        visit("GreenerHitTime", self.GreenerHitTime);
        visit("HitCircleTime", self.HitCircleTime);
        visit("HitTime", self.HitTime);
        visit("TimesInfo", self.TimesInfo);
    }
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

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("ID", self.ID);
        visit("ShopType", self.ShopType);
        visit("ADGetTimes", self.ADGetTimes);
        visit("BuyTimes", self.BuyTimes);
        visit("LastGetTimes", self.LastGetTimes);
        visit("GoodsIndex", self.GoodsIndex);
        visit("DiscountIndex", self.DiscountIndex);
        visit("PropIndex", self.PropIndex);
        visit("CountIndex", self.CountIndex);
    }
};

struct ShopGoldCoinInfo {
    int ID = 0;
    int ADGetTimes = 0;
    int BuyTimes = 0;
    DateTime LastGetTimes;
    DateTime LastRefreshTimes;
    bool operator==(const ShopGoldCoinInfo&) const = default;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("ID", self.ID);
        visit("ADGetTimes", self.ADGetTimes);
        visit("BuyTimes", self.BuyTimes);
        visit("LastGetTimes", self.LastGetTimes);
        visit("LastRefreshTimes", self.LastRefreshTimes);
    }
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

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("RewardGet", self.RewardGet);
        visit("PoolInfoDic", self.PoolInfoDic);
        visit("DailyShopLastRefreshTime", self.DailyShopLastRefreshTime);
        visit("DailyGoodsInfo", self.DailyGoodsInfo);
        visit("ShopGoldCoinInfo", self.ShopGoldCoinInfo);
    }
};

// Field by field: an entry that cannot be read is named in `bad` and left out (a pool then starts
// afresh, as does one without its two newcomer counters); goods of which one cannot be read are all
// dropped and rolled again, since each good's place is its row. False only when `json` is no object.
bool FromJson(const RecordJson& json, ShopData& out, BadFields& bad);

} // namespace GameModule
