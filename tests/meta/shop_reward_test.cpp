/*
 * Checks the idle patrol's payout and the energy bought or granted by ads, together with their
 * limits, statistics and tracked events. The tables fix prices, caps and hourly rates, so each
 * expected amount can be worked out by hand. Patrol gold follows from the minutes since the stored
 * start time, which a normal claim moves and a fast patrol leaves alone. Energy and fast patrols
 * keep daily counts, which the tests carry over to the next day by moving the clock.
 */
#include "ShopFixture.h"

#include "shell/AdsButtonHelper.h"
#include "shell/GameEvents.h"

using GameModule::DataFieldName;
using GameModule::PatrolReward;
using GameModule::PlayerCurrencyType;

namespace {

// Energy: 3 purchases a day at 50, 100, 150 diamonds for 20 each, 2 ads for 10 each, stored up to
// 150. Patrol: at most 1440 minutes, a fast patrol is 120 minutes for 15 energy, 3 a day by energy
// and 2 by ad. Chapter 1 earns 100 gold and 60 experience an hour, with one drawing and one
// equipment pack an hour; chapter 2 earns 150 gold.
std::map<std::string, GameConfig::Json> RewardTables(GameConfig::Json prices = {50, 100, 150}) {
    using GameConfig::Json;
    // Starts from the shipped row, so the columns not overridden here keep valid values.
    Json others = LobbyTest::ShippedRow("tbothers");
    others.update({{"EnegryReplyMax", 30},
                   {"EnegryStorageMax", 150},
                   {"EnegryReplyTime", 300},
                   {"EnegryDailyBuyTimes", 3},
                   {"EnegryBuyPrice", prices},
                   {"EnegryBuyReplyCount", 20},
                   {"EnegryDailyADTimes", 2},
                   {"EnegryADReplyCount", 10},
                   {"PatrolMaxTime", 1440},
                   {"PatrolFastTime", 120},
                   {"PatrolDailyFastADTimes", 2},
                   {"PatrolDailyFastEnegryTimes", 3},
                   {"PatrolFastEnegryCount", 15}});
    return {{"tbothers", Json::array({others})},
            {"tbpatrolrevenue",
             Json::array({PatrolRevenue(1, 100), PatrolRevenue(2, 150), PatrolRevenue(3, 200)})}};
}

class RewardTest : public ShopTest {
protected:
    // The base fixture is set up first, then its tables are replaced before a test uses the
    // rewards.
    void SetUp() override {
        ShopTest::SetUp();
        Tables(RewardTables());
    }
};

// Gold is the hourly rate times the minutes over 60, rounded down: 59 minutes give 100 * 59 / 60 =
// 98. Hourly items count whole hours only, so 150 minutes give 250 gold but 2 of each item. 4320
// minutes are cut to 1440 and pay the same as a full day, and zero or negative time gives an empty
// list.
TEST_F(RewardTest, PatrolPaysPerWholeMinuteUpToItsCapAndHourlyItemsPerWholeHour) {
    struct Case {
        int minutes;
        PatrolReward reward;
    };
    const Case cases[] = {
        {-5, {}},
        {0, {}},
        {1, {{1001002, 1}, {1001006, 1}}},
        {59, {{1001002, 98}, {1001006, 59}}},
        {60, {{1001002, 100}, {1001006, 60}, {2005001, 1}, {2005003, 1}}},
        {150, {{1001002, 250}, {1001006, 150}, {2005001, 2}, {2005003, 2}}},
        {1440, {{1001002, 2400}, {1001006, 1440}, {2005001, 24}, {2005003, 24}}},
        {4320, {{1001002, 2400}, {1001006, 1440}, {2005001, 24}, {2005003, 24}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reward().CalPatrolReward(c.minutes), c.reward) << c.minutes << " minutes";
}

TEST_F(RewardTest, AClaimPaysTheCappedTimeAndRestartsTheClockAtTheClaim) {
    Hub();
    Wait(3 * 86'400.0);
    // Cleared after the wait and right before the claim, so the balance below holds only what the
    // claim brought.
    SetCurrency(PlayerCurrencyType::GoldCoin, 0.0f);
    Reward().GetPatrolReward();
    EXPECT_EQ(Currency(PlayerCurrencyType::GoldCoin), 2400.0f + 50.0f) << "with the level-up gold";
    EXPECT_EQ(Reward().Data().PatrolStartTime, GameModule::Now());
    EXPECT_EQ(Stat(DataFieldName::GetPatrolReward), 1.0f);
    // The statistic counts the patrol's own gold and leaves out the 50 from the level-up.
    EXPECT_EQ(Stat(DataFieldName::PatrolGetCoin), 2400.0f);
    const auto events = analytics->Named("Patrol");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].properties["Type"], "common");
    // The event carries the full time waited in seconds, not the 1440 minutes that were paid.
    EXPECT_EQ(events[0].properties["rewardtime"], 3 * 86'400.0);
    EXPECT_TRUE(Reward().CalPatrolReward().empty());
}

TEST_F(RewardTest, AClaimBeforeAWholeMinuteOrWithTheClockSetBackGivesNothingAndKeepsTheClock) {
    const GameModule::DateTime start = Reward().Data().PatrolStartTime;
    for (double seconds : {59.0, -3600.0}) {
        // Each time is set from the original start, so the two cases do not add up. The first is
        // one second short of a paid minute, the second an hour before the start.
        date->Set(start.AddSeconds(seconds));
        Reward().GetPatrolReward();
        EXPECT_EQ(Reward().Data().PatrolStartTime, start) << seconds;
    }
    EXPECT_EQ(Stat(DataFieldName::GetPatrolReward), 0.0f);
    EXPECT_TRUE(analytics->Named("Patrol").empty());
}

TEST_F(RewardTest, UnlockingThePatrolShowsAnHourAtOnceAndTheRateFollowsTheUnlockedChapter) {
    Hub();
    // Unlocking another function, 1005, must leave the patrol empty. Only 1006 gives it the hour's
    // worth checked below.
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().FunctionUnlockEvent, 1005);
    EXPECT_TRUE(Reward().CalPatrolReward().empty());
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().FunctionUnlockEvent, 1006);
    EXPECT_EQ(Reward().CalPatrolReward().front(), std::make_pair(1001002, 100));
    Player().OnSurvival(1, 300, true);
    // The new rate applies to the time already waited: the same hour now pays 150 instead of 100.
    EXPECT_EQ(Reward().CalPatrolReward().front(), std::make_pair(1001002, 150));
    EXPECT_EQ(Reward().GetPatrolViewInfo().GoldGoin, 150);
}

TEST_F(RewardTest, EnergyPurchasesRiseInPriceStopAtTheDailyLimitAndStartOverTheNextDay) {
    SetCurrency(PlayerCurrencyType::Diamonds, 1000.0f);
    SetCurrency(PlayerCurrencyType::Energy, 0.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Reward().BuyEngryByDiamonds());
    // The 700 diamonds left would cover any listed price, so it is the daily limit that refuses.
    // They remain from 1000 - 50 - 100 - 150.
    EXPECT_FALSE(Reward().BuyEngryByDiamonds());
    EXPECT_EQ(Currency(PlayerCurrencyType::Diamonds), 700.0f);
    EXPECT_EQ(Currency(PlayerCurrencyType::Energy), 60.0f);
    EXPECT_EQ(Stat(DataFieldName::GetEnegry), 3.0f);
    Wait(86'400.0);
    // Without a view read the stored count of yesterday still holds.
    EXPECT_FALSE(Reward().BuyEngryByDiamonds());
    // Reading the view on the new day sets the count back to zero. The next purchase therefore
    // succeeds and costs the first price again, 700 - 50 = 650.
    EXPECT_EQ(Reward().GetEngryBuyInfo().GetInfo.GetByCurrencyTimes, 0);
    EXPECT_TRUE(Reward().BuyEngryByDiamonds());
    EXPECT_EQ(Currency(PlayerCurrencyType::Diamonds), 650.0f);
}

TEST_F(RewardTest, EnergyIsRefusedWithoutDiamondsAndCutAtTheStorageCap) {
    SetCurrency(PlayerCurrencyType::Diamonds, 49.0f);
    EXPECT_FALSE(Reward().BuyEngryByDiamonds());
    // A refused purchase must not use up one of the day's three.
    EXPECT_EQ(Reward().Data().EngryGetInfo.GetByCurrencyTimes, 0);
    SetCurrency(PlayerCurrencyType::Diamonds, 50.0f);
    SetCurrency(PlayerCurrencyType::Energy, 140.0f);
    EXPECT_TRUE(Reward().BuyEngryByDiamonds());
    // 140 + 20 would be 160. The purchase still goes through, and the energy above the cap of 150
    // is lost.
    EXPECT_EQ(Currency(PlayerCurrencyType::Energy), 150.0f);
}

TEST_F(RewardTest, APurchaseWithoutAPriceIsRefused) {
    // One price for a limit of three purchases: the second is still within the limit but has no
    // price, so it must be refused and not handed out for free.
    Tables(RewardTables({50}));
    SetCurrency(PlayerCurrencyType::Diamonds, 1000.0f);
    EXPECT_TRUE(Reward().BuyEngryByDiamonds());
    EXPECT_FALSE(Reward().BuyEngryByDiamonds());
    EXPECT_EQ(Currency(PlayerCurrencyType::Diamonds), 950.0f);
}

TEST_F(RewardTest, AdGrantsCheckTheirDailyLimitThemselves) {
    SetCurrency(PlayerCurrencyType::Energy, 0.0f);
    EXPECT_TRUE(Reward().GetEnegryByAD());
    EXPECT_TRUE(Reward().GetEnegryByAD());
    EXPECT_FALSE(Reward().ADGetEnegryAvailable());
    EXPECT_FALSE(Reward().GetEnegryByAD());
    EXPECT_EQ(Currency(PlayerCurrencyType::Energy), 20.0f);
    EXPECT_EQ(Stat(DataFieldName::ADGetEnegry), 2.0f);
    // The third call goes past the limit of two and must not reach the statistic.
    for (int i = 0; i < 3; ++i)
        Reward().GetPatrolFastByAD();
    EXPECT_EQ(Stat(DataFieldName::ADPatrolFast), 2.0f);
    EXPECT_FALSE(Reward().ADGetPatrolFastAvailable());
    Wait(86'400.0);
    // Unlike the diamond purchase, the ad checks see the new day without a view being read first.
    EXPECT_TRUE(Reward().ADGetEnegryAvailable());
    EXPECT_TRUE(Reward().ADGetPatrolFastAvailable());
}

TEST_F(RewardTest, AFastPatrolPaysItsMinutesWithoutMovingTheIdleClockAndIsTrackedOnceByItsPayment) {
    SetCurrency(PlayerCurrencyType::Energy, 30.0f);
    const GameModule::DateTime start = Reward().Data().PatrolStartTime;
    EXPECT_TRUE(Reward().PatrolFastByEngry());
    EXPECT_TRUE(Reward().PatrolFastByEngry());
    // Two patrols at 15 energy used up the 30, so the third is refused although the day allows
    // three. The ad patrol after it needs no energy.
    EXPECT_FALSE(Reward().PatrolFastByEngry());
    EXPECT_TRUE(Reward().GetPatrolFastByAD());
    EXPECT_EQ(Currency(PlayerCurrencyType::Energy), 0.0f);
    // Three patrols of 120 minutes at 100 gold an hour give 3 * 200.
    EXPECT_EQ(Stat(DataFieldName::PatrolGetCoin), 600.0f);
    EXPECT_EQ(Reward().Data().PatrolStartTime, start);
    // GetFastPatrol counts the two paid with energy, AllFastPatrol also the one from the ad.
    EXPECT_EQ(Stat(DataFieldName::GetFastPatrol), 2.0f);
    EXPECT_EQ(Stat(DataFieldName::AllFastPatrol), 3.0f);
    std::vector<std::string> types;
    for (const Event& event : analytics->Named("Patrol"))
        types.push_back(event.properties["Type"]);
    EXPECT_EQ(types, (std::vector<std::string>{"enegry", "enegry", "AD"}));
}

TEST_F(RewardTest, TheAdButtonsOfEnergyAndFastPatrolAnswerFromTheShop) {
    AdsButtonHelper energy(AdsShowType::AddEnegry, nullptr);
    AdsButtonHelper patrol(AdsShowType::PatrolFast, nullptr);
    Hub();
    EXPECT_TRUE(energy.Visible());
    SetCurrency(PlayerCurrencyType::Energy, 0.0f);
    energy.OnShowSuccess("unit");
    energy.OnShowSuccess("unit");
    // The third grant is over the daily limit and pays nothing, so the energy stays at 2 * 10.
    energy.OnShowSuccess("unit");
    EXPECT_EQ(Currency(PlayerCurrencyType::Energy), 20.0f);
    EXPECT_FALSE(energy.Visible());
    // The fast patrol has its own daily count, which the energy ads do not touch.
    EXPECT_TRUE(patrol.Visible());
}

} // namespace
