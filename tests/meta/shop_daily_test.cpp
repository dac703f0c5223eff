/*
 * Checks the daily shop: when a new day starts, how goods are rolled and priced, and how a tap
 * chooses between a free step, a purchase and a tip. The tests load small tables, set currencies,
 * act through the daily shop or an ad button, and move the clock to pass cooldowns and midnight. A
 * purchase has two stages: it first leaves a callback in the static ShowPropMgr::showInfo, and
 * running that callback pays and delivers.
 */
#include "ShopFixture.h"

#include "shell/AdsButtonHelper.h"

using GameConfig::Json;
using GameModule::DataFieldName;
using GameModule::PlayerCurrencyType;
using GameModule::ShowPropMgr;

namespace {

// The key of the entry list differs by table, such as GoodsWeight or PropWeight, so the caller
// names it.
Json Row(int id, int kind, const char* list, Json entries) {
    return {{"ID", id}, {"ShopType", kind}, {list, std::move(entries)}};
}

// Good 1 (diamonds kind): 3 gold for 10 diamonds each at a quarter off (22), a ladder [-1, 30] and one
// purchase a day. Good 2 (drawings): two goods entries, three items, two discounts and two counts
// to roll from, two purchases. Good 3 (equipment): 1 piece for 50 diamonds at 0.75 off (12), never
// claimable nor for sale.
std::map<std::string, Json> DailyTables() {
    const auto open = [](int id, int kind, Json ladder, int buyTimes) {
        return Json{
            {"ID", id}, {"ShopType", kind}, {"ADGetCDTimeArr", ladder}, {"BuyTimes", buyTimes}, {"Desc", ""}};
    };
    // The price is per piece and in the currency of the cost id; the number of pieces comes from
    // the count table.
    const auto goods = [](int id, int quality, int type, int cost, int price, int weight) {
        return Json{{"WeightID", id}, {"Quality", quality}, {"Type", type},
                    {"CostID", cost}, {"CostCount", price}, {"Weight", weight}};
    };
    const auto prop = [](int id, int quality, int type, int item, int weight) {
        return Json{
            {"WeightID", id}, {"Quality", quality}, {"Type", type}, {"PropID", item}, {"Weight", weight}};
    };
    // The discount is the part taken off, so 0.25 leaves three quarters of the price.
    const auto discount = [](int id, float off, int weight) {
        return Json{{"WeightID", id}, {"Discount", off}, {"TagSource", 0}, {"Weight", weight}};
    };
    const auto count = [](int id, int n, int weight) {
        return Json{{"WeightID", id}, {"Count", n}, {"Weight", weight}};
    };
    return {
        {"tbshopdailyopen",
         Json::array({open(1, 0, {-1, 30}, 1), open(2, 1, Json::array(), 2), open(3, 2, Json::array(), 0)})},
        {"tbshopdailygoods",
         Json::array(
             {Row(1, 0, "GoodsWeight", {goods(1, 0, 6, 1001001, 10, 1)}),
              Row(2, 1, "GoodsWeight", {goods(1, 1, 7, 1001002, 100, 3), goods(2, 2, 7, 1001001, 5, 1)}),
              Row(3, 2, "GoodsWeight", {goods(1, 2, 0, 1001001, 50, 1)})})},
        {"tbshopdailyprop",
         Json::array({Row(1, 0, "PropWeight", {prop(1, 0, 6, 1001002, 1)}),
                      Row(2, 1, "PropWeight",
                          {prop(1, 1, 7, 2002001, 1), prop(2, 2, 7, 2002002, 1), prop(3, 1, 7, 2002002, 2)}),
                      Row(3, 2, "PropWeight", {prop(1, 2, 0, 3001001, 1)})})},
        {"tbshopdailydiscount",
         Json::array({Row(1, 0, "DiscountWeight", {discount(1, 0.25f, 1)}),
                      Row(2, 1, "DiscountWeight", {discount(1, 0.0f, 1), discount(2, 0.5f, 1)}),
                      Row(3, 2, "DiscountWeight", {discount(1, 0.75f, 1)})})},
        {"tbshopdailycount", Json::array({Row(1, 0, "CountWeight", {count(1, 3, 1)}),
                                          Row(2, 1, "CountWeight", {count(1, 1, 1), count(2, 5, 1)}),
                                          Row(3, 2, "CountWeight", {count(1, 1, 1)})})},
    };
}

class DailyTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The slot is static and outlives a test, so a confirmation left by an earlier one is
        // cleared.
        ShowPropMgr::showInfo.CallBack = nullptr;
        Tables(DailyTables());
    }
    // Takes a position from 0, while GetDailyInfoByID takes a table id from 1, so Good(0) is the
    // good with id 1.
    const GameModule::DailyShopGoodsInfo& Good(int index) { return Daily().GoodsInfo().at(index); }
    // The confirmation the last purchase opened; false when none is open.
    bool Confirm() {
        // Empties the slot before running the callback, so calling this twice cannot confirm the
        // same purchase twice.
        auto confirm = std::exchange(ShowPropMgr::showInfo.CallBack, nullptr);
        if (!confirm)
            return false;
        confirm();
        return true;
    }
};

// The calendar date decides, not the hours passed: 23:59 to 0:00 is a new day after one minute,
// while 0:01 to 23:59:59 is not. The minimum date, meaning no refresh yet, counts as a new day.
TEST(ShopDay, ANewDayBeginsAtLocalMidnight) {
    struct Case {
        GameModule::DateTime last;
        GameModule::DateTime now;
        bool newDay;
    };
    const Case cases[] = {
        {At(2026, 12, 26, 23, 59), At(2026, 12, 27, 0, 0), true},
        {At(2026, 12, 26, 23, 59), At(2026, 12, 26, 23, 59, 59), false},
        {At(2026, 12, 27, 0, 1), At(2026, 12, 27, 23, 59, 59), false},
        {At(2026, 12, 27, 0, 1), At(2026, 12, 28, 0, 0), true},
        {At(2026, 12, 27, 0, 0), At(2026, 12, 27, 0, 1), false},
        {GameModule::DateTime::MinValue(), At(2026, 12, 27, 0, 1), true},
    };
    for (const Case& c : cases) {
        GameModule::SetClock(std::make_unique<GameModule::FakeDateClock>(c.now));
        EXPECT_EQ(GameModule::ShopModule::IsNewDay(c.last), c.newDay)
            << c.last.ToIso() << " at " << c.now.ToIso();
    }
    // The clock is global and this test has no fixture to restore it.
    GameModule::SetClock(nullptr);
}

TEST_F(DailyTest, TheRollWithASeededGeneratorGivesTheSameGoods) {
    Hub();
    // Goods roll once a day, so a full day has to pass before RefreshGoodsInfo rolls again. The
    // seed is set after that, right before the roll, so no earlier draw shifts the result.
    Wait(86'400.0);
    MathHelper::random.InitState(20261227u);
    Daily().RefreshGoodsInfo();
    std::vector<std::array<int, 4>> rolled;
    for (const auto& good : Daily().GoodsInfo())
        rolled.push_back({good.GoodsIndex, good.PropIndex, good.DiscountIndex, good.CountIndex});
    // The indices count from 1. Goods 1 and 3 have a single entry per table and can give nothing
    // but ones. For good 2, {1, 3, 2, 2} means the first goods entry, the third item, the 0.5
    // discount and the count of 5.
    EXPECT_EQ(rolled, (std::vector<std::array<int, 4>>{{1, 1, 1, 1}, {1, 3, 2, 2}, {1, 1, 1, 1}}));
    EXPECT_EQ(Daily().GetGoodsIDList(), (std::vector<int>{1, 2, 3}));
    // The same day rolls nothing more.
    const auto kept = Daily().GoodsInfo();
    Daily().RefreshGoodsInfo();
    EXPECT_EQ(Daily().GoodsInfo(), kept);
    const auto refresh = analytics->Named("Shop");
    // Two rolls of three goods each make six events, so the repeated refresh logged none. Index 4
    // is good 2 of the seeded roll.
    ASSERT_EQ(refresh.size(), 6u);
    EXPECT_EQ(
        refresh[4].properties.dump(),
        R"({"type":"refresh","propID":2002002,"propCount":5,"quality":1,"costID":1001002,"discount":0.5,"tagSource":0})");
}

TEST_F(DailyTest, PricesTakeTheDiscountOffTheWholeAndRoundHalvesToEven) {
    Hub();
    // 3 pieces at 10 cost 30, and a quarter off leaves 22.5, which rounds to the even 22. Rounding
    // each piece first would give 8 and a total of 24. Good 3 goes from 50 to 12.5 and then 12.
    EXPECT_EQ(Daily().GetDailyInfoByID(1).BuyItemInfo.CostCount, 22);
    EXPECT_EQ(Daily().GetDailyInfoByID(3).BuyItemInfo.CostCount, 12);
    const GameModule::DailyItemInfo view = Daily().GetDailyInfoByID(1);
    EXPECT_EQ(view.BuyItemInfo.PropID, 1001002);
    EXPECT_EQ(view.BuyItemInfo.PropCount, 3);
    EXPECT_FLOAT_EQ(view.Discount, 0.25f);
    // Both steps of the ladder [-1, 30] are still open, and the first one, -1, is free.
    EXPECT_EQ(view.ADGetLeftTimes, 2);
    EXPECT_TRUE(view.FreeGet);
    EXPECT_EQ(view.BuyGetLeftTimes, 1);
    // An unknown id gives an empty info with ID 0.
    EXPECT_EQ(Daily().GetDailyInfoByID(9).ID, 0);
}

TEST_F(DailyTest, TheLadderGivesItsFreeStepThenTheTapBuysThenItShowsOneTip) {
    SetCurrency(PlayerCurrencyType::Diamonds, 100.0f);
    SetCurrency(PlayerCurrencyType::GoldCoin, 0.0f);
    int done = 0;
    // The free step delivers at once and runs the callback without a confirmation.
    Daily().TryGetDailyGoods(0, [&done] { ++done; });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Currency(PlayerCurrencyType::GoldCoin), 3.0f);
    EXPECT_EQ(Currency(PlayerCurrencyType::Diamonds), 100.0f) << "a free step is not paid";
    EXPECT_FALSE(Confirm());
    EXPECT_EQ(Good(0).ADGetTimes, 1);

    // The next step needs an ad: the tap buys instead, and only a confirmed purchase counts.
    Daily().TryGetDailyGoods(0, [&done] { ++done; });
    EXPECT_EQ(Currency(PlayerCurrencyType::Diamonds), 100.0f);
    EXPECT_TRUE(Confirm());
    // The purchase costs 22 of the 100 diamonds and brings 3 more gold. The callback count rises
    // to 2 on confirming, not on the tap.
    EXPECT_EQ(Currency(PlayerCurrencyType::Diamonds), 78.0f);
    EXPECT_EQ(Currency(PlayerCurrencyType::GoldCoin), 6.0f);
    EXPECT_EQ(Good(0).BuyTimes, 1);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(Stat(DataFieldName::DailyShopBuy), 1.0f);
    EXPECT_TRUE(tips.empty());

    // Nothing left to buy: the ladder's tip, once a tap.
    Daily().TryGetDailyGoods(0, nullptr);
    // The second ladder step waits 30 minutes. Before that the tip is ADCD; after 31 minutes the
    // wait is over and the tip becomes ADNotReady.
    Wait(31 * 60.0);
    Daily().TryGetDailyGoods(0, nullptr);
    EXPECT_EQ(tips, (std::vector<MessageTip>{MessageTip::ADCD, MessageTip::ADNotReady}));
    EXPECT_FALSE(Confirm());
}

TEST_F(DailyTest, ACancelledOrRefusedPurchaseConsumesNothingAndALateRepeatPaysOnce) {
    SetCurrency(PlayerCurrencyType::Diamonds, 10.0f);
    Daily().GetDailyGoodsByCurrency(1, nullptr);
    ASSERT_TRUE(ShowPropMgr::showInfo.CallBack);
    // Keeps a copy, so the same confirmation can be run late and more than once, as a repeated
    // button press would.
    const auto confirm = ShowPropMgr::showInfo.CallBack;
    // Cancelled: the window closes without the callback.
    EXPECT_EQ(Good(1).BuyTimes, 0);
    SetCurrency(PlayerCurrencyType::Diamonds, 0.0f);
    // The roll is not seeded here, so the price and its currency are read from the good. A price
    // of 0 would succeed without money and defeat the check.
    const int price = Daily().GetDailyInfoByID(2).BuyItemInfo.CostCount;
    ASSERT_GT(price, 0);
    confirm();
    EXPECT_EQ(Good(1).BuyTimes, 0);
    EXPECT_EQ(tips.back(), Daily().GetDailyInfoByID(2).BuyItemInfo.CostID == 1001001
                               ? MessageTip::DiamondsLimit
                               : MessageTip::GoldCoinLimit);
    SetCurrency(PlayerCurrencyType::Diamonds, 10'000.0f);
    SetCurrency(PlayerCurrencyType::GoldCoin, 10'000.0f);
    // Three runs against a limit of two: the limit is checked again when the callback runs, not
    // just when the window opens.
    confirm();
    confirm();
    confirm();
    EXPECT_EQ(Good(1).BuyTimes, 2) << "never past the day's limit";
    EXPECT_EQ(analytics->Named("Shop").back().properties["type"], "buy");
}

// Good 3 has an empty ladder and 0 purchases, so a tap opens no confirmation and shows no tip.
TEST_F(DailyTest, AGoodWithoutLadderOrPurchasesCanBeNeitherClaimedNorBought) {
    Daily().TryGetDailyGoods(2, nullptr);
    EXPECT_FALSE(Confirm());
    EXPECT_TRUE(tips.empty());
    EXPECT_EQ(Good(2).BuyTimes, 0);
}

TEST_F(DailyTest, TheDiamondAdTakesTheFirstGoodsStepWithoutPaymentOnceItHasCooledDown) {
    AdsButtonHelper button(AdsShowType::ShopDailyDiamonds, nullptr);
    // With no diamonds to spend, the gold that arrives proves that the ad path does not pay.
    SetCurrency(PlayerCurrencyType::Diamonds, 0.0f);
    SetCurrency(PlayerCurrencyType::GoldCoin, 0.0f);
    EXPECT_TRUE(button.Visible());
    button.OnShowSuccess("unit");
    EXPECT_EQ(Currency(PlayerCurrencyType::GoldCoin), 3.0f);
    EXPECT_FALSE(button.Visible());
    EXPECT_FALSE(Daily().ADGetDiamonds());
    Wait(30 * 60.0);
    EXPECT_TRUE(button.Visible());
    button.OnShowSuccess("unit");
    // The second report finds both ladder steps used and gives nothing, so gold stops at 6 and the
    // statistic at 2.
    button.OnShowSuccess("unit");
    EXPECT_EQ(Currency(PlayerCurrencyType::GoldCoin), 6.0f);
    EXPECT_EQ(Stat(DataFieldName::FreeDailyShop), 2.0f);
    EXPECT_FALSE(Confirm());
}

TEST_F(DailyTest, TheGoodsRollAgainAtMidnightWhileTheGameRuns) {
    // Two seconds before midnight, so running three seconds crosses into the next day without a
    // restart. The used free step then returns to 0 with the new roll.
    date->Set(At(2026, 12, 27, 23, 59, 58));
    Hub().StartPalyer();
    Daily().TryGetDailyGoods(0, nullptr);
    EXPECT_EQ(Good(0).ADGetTimes, 1);
    RunSeconds(3);
    EXPECT_EQ(Good(0).ADGetTimes, 0);
    EXPECT_EQ(Shop().Data().DailyShopLastRefreshTime.DayNumber(), GameModule::Now().DayNumber());
}

} // namespace
