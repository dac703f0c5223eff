/*
 * Covers the shop's price arithmetic, the choice of rows by kind, and the errors for damaged rows.
 * The price and weight tests call plain functions with numbers and load no tables; the lookup test
 * appends a competing row to prove which one wins. Expected values sit on rounding and range
 * borders, so a rewrite of a formula that looks equivalent can still fail here.
 */
#include "LobbyFixture.h"
#include "config/lobby/ChapterTables.h"
#include "config/lobby/DailyShopTables.h"
#include "config/lobby/ItemTables.h"
#include "config/lobby/PoolTables.h"
#include "config/lobby/ShopLookup.h"
#include "config/lobby/ShopTables.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace LobbyTest;
using GameConfig::Enum::DailyShopType;
using GameConfig::Enum::DrawCardPoolType;

TEST(ShopTables, DailyPricesRoundHalvesToEven) {
    EXPECT_EQ(GameConfig::GetDailyPrice(1, 10, 0.25f), 8);
    EXPECT_EQ(GameConfig::GetDailyPrice(1, 30, 0.25f), 22);
    EXPECT_EQ(GameConfig::GetDailyPrice(5, 200, 0.0f), 1000);
    EXPECT_EQ(GameConfig::GetDailyPrice(3, 7, 0.5f), 10);
    EXPECT_EQ(GameConfig::GetDailyPrice(0, 10, 0.2f), 0);
    // The tag shows the tenths of the price still to pay, so 0.2 off reads 8.
    EXPECT_FLOAT_EQ(GameConfig::GetDiscountTagValue(0.2f), 8.0f);
}

TEST(ShopTables, ADiscountOutsideZeroToOneNeverMakesANegativeOrRaisedPrice) {
    EXPECT_EQ(GameConfig::GetDailyPrice(1, 100, 1.5f), 0);
    EXPECT_EQ(GameConfig::GetDailyPrice(1, 100, -0.5f), 100);
    // NaN fails every ordered comparison, so a plain range check could let it through; it has to
    // count as no discount.
    EXPECT_EQ(GameConfig::GetDailyPrice(1, 100, std::numeric_limits<float>::quiet_NaN()), 100);
    EXPECT_EQ(GameConfig::GetDailyPrice(-1, 100, 0.0f), 0);
    EXPECT_FLOAT_EQ(GameConfig::GetDiscountTagValue(3.0f), 0.0f);
}

// The weight loses a tenth per count and reaches 0 at 10. Counter 9 gives 99, not 100, and a
// weight of 10 gives 0, not 1, so exact integer arithmetic would change the results.
TEST(ShopTables, PurpleWeightShrinksWithTheFirstCounter) {
    EXPECT_EQ(GameConfig::GetPurpleWeight(1000, 5), 500);
    EXPECT_EQ(GameConfig::GetPurpleWeight(1000, 9), 99);
    EXPECT_EQ(GameConfig::GetPurpleWeight(10, 9), 0);
    EXPECT_EQ(GameConfig::GetPurpleWeight(1000, 10), 0);
    EXPECT_EQ(GameConfig::GetPurpleWeight(1000, 25), 0);
    EXPECT_EQ(GameConfig::GetPurpleWeight(1000, 0), 1000);
    EXPECT_EQ(GameConfig::GetPurpleWeight(1000, -3), 1000);
}

TEST(ShopTables, KindsAreServedByTheirFirstRow) {
    Json goods = Json::parse(*GameConfig::ReadTableFile(QUVARDE_TEST_ASSETS, "tbshopdailygoods"));
    // The copy keeps its kind but gets a new ID and cost. Being appended last, it must lose to the
    // original row.
    Json later = goods[1];
    later["ID"] = 99;
    later["GoodsWeight"][0]["CostCount"] = 12345;
    goods.push_back(later);
    auto tables = TablesWith({{"tbshopdailygoods", goods}});
    const auto* drawing = GameConfig::GetDailyGoods(*tables, DailyShopType::Drawing);
    ASSERT_NE(drawing, nullptr);
    EXPECT_NE(drawing->ID, 99);
    EXPECT_EQ(GameConfig::GetDailyGoods(*tables, static_cast<DailyShopType>(7)), nullptr);
    for (auto type :
         {DrawCardPoolType::GreenPool, DrawCardPoolType::PurplePool, DrawCardPoolType::EternalPool}) {
        EXPECT_NE(GameConfig::GetPoolOpen(*tables, type), nullptr);
        EXPECT_EQ(GameConfig::GetPoolInfo(*tables, type)->PoolType, type);
        EXPECT_EQ(GameConfig::GetPoolQuality(*tables, type)->PoolType, type);
        EXPECT_EQ(GameConfig::GetPoolEquipment(*tables, type)->PoolType, type);
        EXPECT_EQ(GameConfig::GetPoolContent(*tables, type)->PoolType, type);
    }
    EXPECT_EQ(tables->TbShopPoolOpen().Get(1).PoolType, DrawCardPoolType::EternalPool);
}

// An offer pays the gold per hour of the patrol times its hours: 150 * 2 = 300. The hours are set
// here so that the shipped value does not matter.
TEST(ShopTables, GoldOffersPayHoursOfPatrolIncome) {
    GameConfig::Patrol::Revenue revenue(1, 150, 10, GameConfig::Struct::PropInfo(2005001, 1),
                                        GameConfig::Struct::PropInfo(2005003, 1));
    auto offer = ReadRow<GameConfig::Shop::GoldCoin>(ShippedRow("tbshopgoldcoin"));
    Json row = ShippedRow("tbshopgoldcoin");
    row["PatrolCoinHour"] = 2;
    EXPECT_EQ(GameConfig::GetGoldOfferAmount(ReadRow<GameConfig::Shop::GoldCoin>(row), revenue), 300);
    EXPECT_EQ(offer.ID, 1);
}

TEST(ShopTables, MalformedShopRowsGiveNamedErrors) {
    Json pool = ShippedRow("tbshoppoolinfo", 1);
    pool["GreenerHitInfo"][0]["Type"] = Json::array({0, true});
    EXPECT_EQ(ReadError<GameConfig::Shop::PoolInfo>(pool),
              "GreenerHitInfo[0].Type[1]: expected number, found boolean");
    pool = ShippedRow("tbshoppoolinfo");
    pool.erase("GreenerHitInfo");
    EXPECT_EQ(ReadError<GameConfig::Shop::PoolInfo>(pool), "GreenerHitInfo: missing member");
    Json discount = ShippedRow("tbshopdailydiscount", 1);
    // Numeric text is not converted to a number.
    discount["DiscountWeight"][1]["Discount"] = "0.2";
    EXPECT_EQ(ReadError<GameConfig::Shop::DailyDiscount>(discount),
              "DiscountWeight[1].Discount: expected number, found string");
    Json pack = ShippedRow("tbshopchapterpack");
    // An empty object does not pass for an empty list.
    pack["Props"] = Json::object();
    EXPECT_EQ(ReadError<GameConfig::Shop::ChapterPack>(pack), "Props: expected array, found object");
}

} // namespace
