/*
 * Checks the shop as a whole: what a first start sets up, how its record is saved, read back and
 * mended, and when its badge is lit. The daily goods, gold packs, card pools and rewards are
 * driven through their own accessors, while the record they share is inspected as JSON in the
 * store. Tests that replace the stored record must do so before the shop reads it, either after a
 * restart or ahead of a reload.
 */
#include "ShopFixture.h"

#include "shell/GameEvents.h"

using GameModule::PlayerCurrencyType;
using GameModule::RecordJson;
using GameModule::ShopData;

namespace {

TEST_F(ShopTest, AFirstStartRollsTheGoodsResetsTheGoldPacksAndStartsThePatrolClock) {
    Hub();
    EXPECT_EQ(Daily().GoodsInfo().size(), 6u);
    EXPECT_EQ(Gold().Info().ID, 1);
    EXPECT_EQ(Gold().Info().LastRefreshTimes, GameModule::Now());
    EXPECT_EQ(Reward().Data().PatrolStartTime, GameModule::Now());
    EXPECT_EQ(Draw().GetPoolInfo().size(), 3u);
    EXPECT_EQ(store.GetInt("ArchiveCheck", 0), 1);
}

TEST_F(ShopTest, TheRecordReadsBackWholeAndAnUnreadableGoodRollsTheGoodsAgain) {
    Hub();
    SetCurrency(PlayerCurrencyType::Diamonds, 100.0f);
    ASSERT_TRUE(Reward().BuyEngryByDiamonds());
    Daily().TryGetDailyGoods(0, nullptr);
    // The reward part's copy is gathered into the record by the save.
    Shop().Save2Local();
    const RecordJson saved = RecordJson::parse(Saved("ModuleData_ShopModule"));
    EXPECT_EQ(saved["RewardGet"]["EngryGetInfo"]["GetByCurrencyTimes"], 1);
    ShopData read;
    GameModule::BadFields bad;
    ASSERT_TRUE(GameModule::FromJson(saved, read, bad));
    EXPECT_TRUE(bad.empty());
    // Writing the read record out again must give the same JSON, so no field is lost either way.
    EXPECT_EQ(GameModule::ToJson(read), saved);

    RecordJson broken = saved;
    // One unreadable good empties the whole goods list and sets its refresh time to the minimum,
    // which makes the next start roll again.
    broken["DailyGoodsInfo"][1]["ShopType"] = 7;
    // The list has one entry where a sound pool has two, so pool 2 is dropped. The key "x" is
    // dropped too, leaving two of the three pools.
    broken["PoolInfoDic"]["2"]["GreenerHitTime"] = {1};
    broken["PoolInfoDic"]["x"] = RecordJson::object();
    ShopData mended;
    // Bad fields do not make the read fail. They are listed in `bad`, which is still empty from
    // the first read.
    ASSERT_TRUE(GameModule::FromJson(broken, mended, bad));
    EXPECT_EQ(bad, (GameModule::BadFields{"PoolInfoDic.x", "DailyGoodsInfo[1].ShopType",
                                          "PoolInfoDic.2.GreenerHitTime"}));
    EXPECT_TRUE(mended.DailyGoodsInfo.empty());
    EXPECT_TRUE(mended.DailyShopLastRefreshTime.IsMin());
    EXPECT_EQ(mended.PoolInfoDic.size(), 2u);
    EXPECT_EQ(mended.RewardGet, read.RewardGet);

    // A restart over the mended record rolls the goods and starts pool 2 afresh.
    Restart();
    // Stored after the restart and before the first access to a shop part, so that the new start
    // reads this record.
    store.SetString("ModuleData_ShopModule", broken.dump());
    EXPECT_EQ(Daily().GoodsInfo().size(), 6u);
    EXPECT_EQ(Daily().GoodsInfo()[0].ADGetTimes, 0);
    EXPECT_EQ(Draw().GetPoolInfo().at(2).GreenerHitTime.size(), 2u);
    EXPECT_EQ(Reward().Data().EngryGetInfo.GetByCurrencyTimes, 1);
}

TEST_F(ShopTest, AReloadReadsTheAdoptedRecordIntoEveryPart) {
    Hub();
    SetCurrency(PlayerCurrencyType::Diamonds, 100.0f);
    ASSERT_TRUE(Reward().BuyEngryByDiamonds());
    ShopData adopted = ShopData::Default();
    adopted.RewardGet.EngryGetInfo = {GameModule::Now(), 3, 2};
    adopted.ShopGoldCoinInfo = {1, 2, 0, GameModule::Now(), GameModule::Now()};
    store.SetString("ModuleData_ShopModule", GameModule::ToJson(adopted).dump());
    // The purchase above left a count of 1 in memory. A count of 3 afterwards shows that the
    // stored record replaced it.
    Hub().ReInitModule();
    EXPECT_EQ(Reward().Data().EngryGetInfo.GetByCurrencyTimes, 3);
    EXPECT_EQ(Gold().Info().ADGetTimes, 2);
    EXPECT_FALSE(Reward().BuyEngryByDiamonds());
}

TEST_F(ShopTest, TheShopBadgeIsLitWhileAnythingIsClaimableClearedWhenNothingIsAndLitAgainWhenACooldownEnds) {
    Hub();
    EXPECT_EQ(Shop().ShopPageDot(), 1);
    // The open claims are used up one by one. The badge must stay lit until the last of them is
    // gone.
    Daily().TryGetDailyGoods(0, nullptr);
    Gold().GetGoldCoinByAD(1);
    Gold().ADGetGoldCoin();
    Draw().DrawCardByAD(0);
    EXPECT_EQ(Shop().ShopPageDot(), 1) << "the purple pool's ad draw is still open";
    Draw().DrawCardByAD(2);
    EXPECT_EQ(Shop().ShopPageDot(), 0);
    // A key makes the green pool claimable, spending it clears the badge again.
    Hub().AddProp(2001001, 1);
    EXPECT_EQ(Shop().ShopPageDot(), 1);
    ASSERT_TRUE(Hub().CostProp(2001001, 1, GameModule::ChangeReason::DrawCard));
    EXPECT_EQ(Shop().ShopPageDot(), 0);
    // The free diamonds' next step opens 30 minutes after the last.
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().UpdateRedStateEvent);
    // Runs to 1798 seconds, just short of the 1800 of the cooldown. The next three seconds pass
    // it, and the badge lights without any claim or purchase.
    RunSeconds(30 * 60 - 2);
    EXPECT_EQ(Shop().ShopPageDot(), 0);
    RunSeconds(3);
    EXPECT_EQ(Shop().ShopPageDot(), 1);
}

} // namespace
