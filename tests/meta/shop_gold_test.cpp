/*
 * Checks the shop's gold packs: how much gold a pack holds, how its ladder of free and ad claims
 * is worked through, and when it is sold for currency. SetUp installs the small tables built
 * below, and Click picks between buying and claiming from the claims left. The tests then move the
 * clock, claim through the shop or an ad button, and compare balances, tips and the ladder count.
 */
#include "ShopFixture.h"

#include "shell/AdsButtonHelper.h"

using GameConfig::Json;
using GameModule::DataFieldName;
using GameModule::PlayerCurrencyType;

namespace {

// Pack 1: 2 hours of patrol gold for 50 diamonds, ladder [-1, 0, 60]; pack 2: 8 hours for 150 gold
// coins, no ladder. Chapter 1 earns 120 gold an hour, chapter 2 150.
std::map<std::string, Json> GoldTables() {
    const auto pack = [](int id, Json ladder, int cost, int price, int hours) {
        return Json{{"ID", id},           {"ADGetCDTimeArr", ladder}, {"BuyTimes", 0},     {"CostID", cost},
                    {"CostCount", price}, {"PatrolCoinHour", hours},  {"IconSource", 201}, {"Desc", ""}};
    };
    return {{"tbshopgoldcoin",
             Json::array({pack(1, {-1, 0, 60}, 1001001, 50, 2), pack(2, Json::array(), 1001002, 150, 8)})},
            {"tbpatrolrevenue",
             Json::array({PatrolRevenue(1, 120), PatrolRevenue(2, 150), PatrolRevenue(3, 200)})}};
}

class GoldTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        Tables(GoldTables());
    }
    float GoldCoins() { return Currency(PlayerCurrencyType::GoldCoin); }
    // The shop section's click.
    bool Click(int id) {
        // With no ladder claims left the click buys, otherwise it asks for the next ladder step. A
        // click on a step that needs an ad grants nothing and only adds a tip.
        return Gold().GetGoldCoinInfoByID(id).ADGetLeftTimes <= 0 ? Gold().GetGoldCoins(id, false)
                                                                  : Gold().GetGoldCoinByAD(id);
    }
};

TEST_F(GoldTest, APackHoldsItsHoursOfTheUnlockedChaptersPatrolGold) {
    EXPECT_FLOAT_EQ(Gold().GetGoldCoinInfoByID(1).Amount, 240.0f);
    // Surviving chapter 1 makes chapter 2 the earning one, so the same 2 hours give 2 * 150 = 300
    // instead of 2 * 120 = 240.
    Player().OnSurvival(1, 300, true);
    EXPECT_FLOAT_EQ(Gold().GetGoldCoinInfoByID(1).Amount, 300.0f);
    const GameModule::ShopGoldCoinItemInfo view = Gold().GetGoldCoinInfoByID(1);
    EXPECT_EQ(view.Hour, 2);
    EXPECT_EQ(view.Price, 50);
    // The three ladder entries -1, 0 and 60 are all unclaimed, and the first of them is the free
    // one.
    EXPECT_EQ(view.ADGetLeftTimes, 3);
    EXPECT_TRUE(view.FreeGet);
    // An id with no row in the table gives a view whose ID is 0.
    EXPECT_EQ(Gold().GetGoldCoinInfoByID(7).ID, 0);
}

TEST_F(GoldTest, TheLadderGivesItsFreeStepThenItsAdStepsOnlyThroughTheAdOnceCooledDown) {
    AdsButtonHelper button(AdsShowType::ShopGoldCoin, nullptr);
    SetCurrency(PlayerCurrencyType::GoldCoin, 0.0f);
    // Without diamonds no pack can be bought, so gold that arrives below comes from the ladder.
    SetCurrency(PlayerCurrencyType::Diamonds, 0.0f);
    EXPECT_FALSE(button.Visible()) << "the free step is the section's";
    EXPECT_TRUE(Click(1));
    EXPECT_EQ(GoldCoins(), 240.0f);
    EXPECT_EQ(Gold().GetGoldCoinInfoByID(1).ADGetLeftTimes, 2);

    // Step 0 needs the ad: a click only tells so.
    Wait(1.0);
    EXPECT_FALSE(Click(1));
    EXPECT_EQ(tips, std::vector<MessageTip>{MessageTip::ADNotReady});
    EXPECT_TRUE(button.Visible());
    button.OnShowSuccess("unit");
    // The first grant took step 0 and left step 60 cooling down, so the second one finds no open
    // step.
    button.OnShowSuccess("unit");
    EXPECT_EQ(GoldCoins(), 480.0f) << "a repeated grant after one ad gives nothing";
    EXPECT_EQ(Stat(DataFieldName::ADGetGoldCoin), 1.0f);

    // Step 60 cools down for an hour after the ad claim.
    EXPECT_FALSE(button.Visible());
    EXPECT_FALSE(Click(1));
    // One second past the 60 minutes. The tip then changes from ADCD back to ADNotReady, because
    // the step is open but still needs its ad.
    Wait(3601.0);
    EXPECT_FALSE(Click(1));
    EXPECT_EQ(tips,
              (std::vector<MessageTip>{MessageTip::ADNotReady, MessageTip::ADCD, MessageTip::ADNotReady}));
    EXPECT_TRUE(button.Visible());
    button.OnShowSuccess("unit");
    EXPECT_EQ(GoldCoins(), 720.0f);
    EXPECT_EQ(Gold().GetGoldCoinInfoByID(1).ADGetLeftTimes, 0);
}

TEST_F(GoldTest, AUsedUpLadderBuysThePackAsOftenAsItIsPaidFor) {
    SetCurrency(PlayerCurrencyType::GoldCoin, 0.0f);
    SetCurrency(PlayerCurrencyType::Diamonds, 100.0f);
    Gold().GetGoldCoinByAD(1);
    Gold().ADGetGoldCoin();
    Wait(3600.0);
    Gold().ADGetGoldCoin();
    // Click buys only at zero claims left, so the purchases below depend on this.
    ASSERT_EQ(Gold().GetGoldCoinInfoByID(1).ADGetLeftTimes, 0);
    EXPECT_TRUE(Click(1));
    EXPECT_TRUE(Click(1));
    EXPECT_FALSE(Click(1));
    EXPECT_EQ(tips.back(), MessageTip::DiamondsLimit);
    EXPECT_EQ(Currency(PlayerCurrencyType::Diamonds), 0.0f);
    // Three ladder claims and two purchases at 50 diamonds, each 240 gold.
    EXPECT_EQ(GoldCoins(), 240.0f * 5);
    // Pack 2 costs gold coins: refused with the gold tip.
    SetCurrency(PlayerCurrencyType::GoldCoin, 149.0f);
    EXPECT_FALSE(Click(2));
    EXPECT_EQ(tips.back(), MessageTip::GoldCoinLimit);
}

TEST_F(GoldTest, TheLadderStartsOverOnANewDayAlsoWhileTheGameRuns) {
    // Two seconds before midnight, so the three seconds run below cross into the next day with no
    // shop call between.
    date->Set(At(2026, 12, 27, 23, 59, 58));
    Hub().StartPalyer();
    Gold().GetGoldCoinByAD(1);
    EXPECT_EQ(Gold().Info().ADGetTimes, 1);
    RunSeconds(3);
    EXPECT_EQ(Gold().Info().ADGetTimes, 0);
    EXPECT_EQ(Gold().Info().ID, 1);
}

} // namespace
