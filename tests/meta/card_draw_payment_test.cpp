/*
 * Checks what each way of paying for card draws takes and gives: keys, diamond price tiers and
 * ads. Each flow reports through a success or a failure callback, which the fixture turns into a
 * word the tests compare. Around each draw the tests weigh the payment against pieces, pool
 * counters, statistics and tips, so a refused draw must leave all but the tip as it was. The last
 * test covers the pool preview, which draws nothing.
 */
#include "CardDrawFixture.h"

#include "shell/AdsButtonHelper.h"

using GameModule::DataFieldName;
using GameModule::DrawCardPoolType;
using GameModule::PlayerCurrencyType;

namespace {

constexpr int kGreenKey = 2001001;

class CardDrawPaymentTest : public CardDrawTest {
protected:
    // Runs a draw flow and tells how it ended.
    template <typename Flow> std::string Run(Flow flow) {
        // Stays "none" if the flow calls neither callback. Both write to this local by reference,
        // so the flow has to finish before Run returns.
        std::string ended = "none";
        flow([&ended] { ended = "success"; }, [&ended] { ended = "failed"; });
        return ended;
    }
    std::string ByKey(int pool, int times) {
        return Run([&](auto success, auto failed) { Draw().DrawCardByKey(success, failed, pool, times); });
    }
    std::string ByPrice(int pool, int rank) {
        return Run(
            [&](auto success, auto failed) { Draw().DrawCardByDiamonds(success, failed, pool, rank); });
    }
    // Counts all owned pieces, including any a test granted itself.
    std::size_t Pieces() { return Hub().EquipmentModule().GetEquipmentInfoDic().size(); }
    const GameModule::NoramlDrawCardInfo& Green() { return Draw().GetPoolInfo().at(kGreenPool); }
};

TEST_F(CardDrawPaymentTest, KeysPayOneADrawAndTooFewKeysDrawNothing) {
    Hub().AddProp(kGreenKey, 3);
    EXPECT_TRUE(Draw().GetByKeyOrDiamonds(kGreenPool));
    EXPECT_EQ(ByKey(kGreenPool, 2), "success");
    EXPECT_EQ(Owned(kGreenKey), 1);
    EXPECT_EQ(Pieces(), 2u);
    EXPECT_EQ(Green().TimesInfo.DailyGetTimes, 2);
    EXPECT_EQ(Stat(DataFieldName::OpenChest), 2.0f);
    EXPECT_EQ(Draw().CurPoolId(), kGreenPool);
    EXPECT_EQ(analytics->Named("DrawCard").back().properties.dump(),
              R"({"Id":0,"CostType":"key","count":2})");
    // One key is left and two draws are asked for: the whole request is refused, and not even one
    // draw is made or counted.
    const GameModule::NoramlDrawCardInfo before = Green();
    EXPECT_EQ(ByKey(kGreenPool, 2), "failed");
    EXPECT_EQ(tips, std::vector<MessageTip>{MessageTip::KeyLimit});
    EXPECT_EQ(Owned(kGreenKey), 1);
    EXPECT_EQ(Green(), before);
    // The eternal pool has no key.
    EXPECT_EQ(ByKey(1, 1), "failed");
    // Still the one tip from before: a pool without a key fails silently.
    EXPECT_EQ(tips.size(), 1u);
    // Every draw is written with the next late frame.
    RunFrame();
    const auto saved = GameModule::RecordJson::parse(Saved("ModuleData_ShopModule"));
    EXPECT_EQ(saved["PoolInfoDic"]["0"]["TimesInfo"]["DailyGetTimes"], 2);
}

TEST_F(CardDrawPaymentTest, APriceTierPaysItsDrawsAndAMissingTierOrTooLittleDrawsNothing) {
    // Tier 1 gives 10 draws for 540 and leaves 60, exactly the price of the single draw in tier 0.
    // That spends it all, so the next attempt is refused.
    SetCurrency(PlayerCurrencyType::Diamonds, 600.0f);
    EXPECT_FALSE(Draw().GetByKeyOrDiamonds(kGreenPool));
    EXPECT_EQ(ByPrice(kGreenPool, 1), "success");
    EXPECT_EQ(Pieces(), 10u);
    EXPECT_EQ(Currency(PlayerCurrencyType::Diamonds), 60.0f);
    EXPECT_EQ(ByPrice(kGreenPool, 0), "success");
    EXPECT_EQ(Currency(PlayerCurrencyType::Diamonds), 0.0f);
    EXPECT_EQ(ByPrice(kGreenPool, 0), "failed");
    EXPECT_EQ(tips, std::vector<MessageTip>{MessageTip::DiamondsLimit});
    // A tier that does not exist fails without a tip, unlike a lack of diamonds.
    EXPECT_EQ(ByPrice(kGreenPool, 5), "failed");
    EXPECT_EQ(tips.size(), 1u);
    EXPECT_EQ(Pieces(), 11u);
    EXPECT_EQ(analytics->Named("DrawCard").back().properties["CostType"], "Diamond");
}

TEST_F(CardDrawPaymentTest, TheDailyLimitRefusesDrawsPastItUntilTheNextDay) {
    Json info = GreenInfo();
    // With 11 draws a day, the 10 of tier 1 leave room for one: two by key are refused with all 5
    // keys kept, one by key fits, and the next by price is refused.
    info["DailyGetMaxTimes"] = 11;
    Tables(PoolTables(info));
    SetCurrency(PlayerCurrencyType::Diamonds, 2000.0f);
    Hub().AddProp(kGreenKey, 5);
    EXPECT_EQ(Draw().LeftTimesToday(kGreenPool), 11);
    EXPECT_EQ(ByPrice(kGreenPool, 1), "success");
    EXPECT_EQ(Draw().LeftTimesToday(kGreenPool), 1);
    EXPECT_EQ(ByKey(kGreenPool, 2), "failed");
    EXPECT_EQ(tips, std::vector<MessageTip>{MessageTip::ChancesLimit});
    EXPECT_EQ(Owned(kGreenKey), 5);
    EXPECT_EQ(ByKey(kGreenPool, 1), "success");
    EXPECT_EQ(ByPrice(kGreenPool, 0), "failed");
    // Only the first price draw was paid: 2000 - 540 = 1460.
    EXPECT_EQ(Currency(PlayerCurrencyType::Diamonds), 1460.0f);
    EXPECT_EQ(Draw().LeftTimesToday(kGreenPool), 0);
    date->Advance(24 * 3600.0);
    // Runs a frame after the date moves, before the daily count is read again.
    RunFrame();
    EXPECT_EQ(Draw().LeftTimesToday(kGreenPool), 11);
    EXPECT_EQ(ByPrice(kGreenPool, 0), "success");
}

TEST_F(CardDrawPaymentTest, DrawsThatGiveNothingKeepNeitherTheirPaymentNorTheirCounters) {
    Tables(PoolTables(GreenInfo(), GreenQuality(), GreenEquipment(2002001)));
    Hub().AddProp(kGreenKey, 10);
    // Exactly one payment of tier 1, so 10 draws by key and 10 by diamonds are covered.
    SetCurrency(PlayerCurrencyType::Diamonds, 540.0f);
    // Only the coat slot is filled after a white weapon is owned: its entry is a drawing, no piece.
    ASSERT_EQ(Hub().EquipmentModule().GetEquipment({3001001, 1, GameModule::PropQuality::White},
                                                   GameModule::ChangeReason::Normal),
              GameModule::ErrorCode::Success);
    GameModule::NoramlDrawCardInfo before = Green();
    // Ten seeds vary which draws hit a filled slot, so given and returned draws can both occur.
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        MathHelper::random.InitState(seed);
        const std::string key = ByKey(kGreenPool, 10);
        const std::string price = ByPrice(kGreenPool, 1);
        // A round in which nothing was given must leave the pool's counters as they were; any
        // other round sets the new state to compare with.
        if (key == "failed" && price == "failed") {
            EXPECT_EQ(Green(), before);
            continue;
        }
        before = Green();
    }
    const int granted = static_cast<int>(Stat(DataFieldName::OpenChest));
    EXPECT_EQ(Green().TimesInfo.DailyGetTimes, granted);
    // Less the white pistol granted above, each owned piece stands for one counted draw.
    EXPECT_EQ(static_cast<int>(Pieces()) - 1, granted);
    // Each draw not given came back: one key each, and the tier's price in proportion.
    EXPECT_LT(granted, 200);
    // A draw costs one key or 540 / 10 = 54 diamonds, so 10 keys and 540 diamonds are worth 20
    // draws. If 3 were granted, 17 must remain across both currencies.
    EXPECT_EQ(Owned(kGreenKey) + Currency(PlayerCurrencyType::Diamonds) / 54.0f, 20.0f - granted);
}

TEST_F(CardDrawPaymentTest, TheAdDrawOpensWhenItsCooldownHasPassedWithTheButtonAndTheDrawAgreeing) {
    AdsButtonHelper low(AdsShowType::ShopLowBox, nullptr);
    SetCurrency(PlayerCurrencyType::GoldCoin, 0.0f);
    EXPECT_TRUE(low.Visible());
    low.OnShowSuccess("unit");
    // The second report falls within the cooldown started by the first, so it adds no piece, gold
    // or count.
    low.OnShowSuccess("unit");
    EXPECT_EQ(Pieces(), 1u);
    EXPECT_EQ(Currency(PlayerCurrencyType::GoldCoin), 200.0f) << "tier 0's gift, once";
    EXPECT_EQ(Stat(DataFieldName::ADGetGreenPool), 1.0f);
    EXPECT_EQ(Stat(DataFieldName::OpenChest), 1.0f);
    EXPECT_FALSE(low.Visible());
    // One second short of 24 hours the draw is still closed, and at exactly 24 hours it opens. No
    // frame runs in between, so the date clock alone decides.
    Wait(24 * 3600.0 - 1.0);
    EXPECT_FALSE(Draw().ADGetLowBoxAvailable());
    EXPECT_FALSE(Draw().DrawCardByAD(kGreenPool));
    Wait(1.0);
    EXPECT_TRUE(Draw().ADGetLowBoxAvailable());
    EXPECT_TRUE(Draw().DrawCardByAD(kGreenPool));
    AdsButtonHelper high(AdsShowType::ShopHighBox, nullptr);
    EXPECT_TRUE(high.Visible());
    high.OnShowSuccess("unit");
    EXPECT_EQ(Stat(DataFieldName::ADGetPurplePool), 1.0f);
}

TEST_F(CardDrawPaymentTest, ACooldownOfZeroDrawsAtOnceAgainAndANegativeOneHasNoAdDraw) {
    Json info = GreenInfo();
    // With no cooldown, three draws in a row succeed without any time passing.
    info["ADGetCDTime"] = 0;
    Tables(PoolTables(info));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Draw().ADGetLowBoxAvailable());
        EXPECT_TRUE(Draw().DrawCardByAD(kGreenPool));
    }
    EXPECT_EQ(Pieces(), 3u);
    Restart();
    info["ADGetCDTime"] = -1;
    Tables(PoolTables(info));
    // Overwrites the shop data of the run before, so the refusal below comes from the negative
    // cooldown and not from saved draws. It has to be set before the hub is reached again.
    store.SetString("ModuleData_ShopModule", "null");
    EXPECT_FALSE(Draw().ADGetLowBoxAvailable());
    EXPECT_FALSE(Draw().DrawCardByAD(kGreenPool));
}

TEST_F(CardDrawPaymentTest, ThePreviewGroupsThePoolContentByItsQualityRows) {
    Hub();
    const auto groups = Draw().GetPoolContentInfos(DrawCardPoolType::EternalPool);
    ASSERT_FALSE(groups.empty());
    // The same weight rows the groups are built from; each group must match one in quality, type
    // and probability together.
    const auto* qualities = GameModule::CardDrawAlgorithm::GetQualityWeight(DrawCardPoolType::EternalPool);
    for (const auto& group : groups) {
        EXPECT_FALSE(group.Ids.empty());
        EXPECT_TRUE(std::ranges::any_of(*qualities, [&](const auto& row) {
            return row.Quality == group.quality && row.Type == group.type &&
                   row.Probability == group.probability;
        }));
    }
    EXPECT_EQ(Draw().GetSEquipmentIDs(), GameModule::ShowPropMgr::GetSEquipmentIDs());

    // Entries of one quality row that are apart form one group at the first one's place; a group
    // without a quality row is left out, with a warning.
    auto tables = PoolTables();
    const auto entry = [](int id, int weightId) {
        return Json{{"EquipmentID", id}, {"QualityWeightID", weightId}};
    };
    // Weight ids come as 2, 1, 2, 9, 9. Group 2 opens first and takes in the third entry, group 1
    // follows, and both entries of 9 are dropped because no quality row has that id.
    tables["tbshoppoolcontent"] = Json::array({{{"ID", 1},
                                                {"PoolType", 0},
                                                {"PoolContentInfo",
                                                 {entry(3001001, 2), entry(3002001, 1), entry(3001002, 2),
                                                  entry(3005001, 9), entry(3003001, 9)}}}});
    // Releases the modules built over the earlier tables, so the next use of the hub reads the new
    // ones.
    Restart();
    Tables(tables);
    // Has to exist before the preview is built, or the warning would go uncounted.
    engine::log::Capture logs;
    const auto green = Draw().GetPoolContentInfos(DrawCardPoolType::GreenPool);
    ASSERT_EQ(green.size(), 2u);
    EXPECT_EQ(green[0].Ids, (std::vector<int>{3001001, 3001002}));
    EXPECT_EQ(green[0].quality, GameModule::PropQuality::Green);
    EXPECT_FLOAT_EQ(green[0].probability, 0.3f);
    EXPECT_EQ(green[1].Ids, (std::vector<int>{3002001}));
    // Two entries share group 9, but it is reported once.
    EXPECT_EQ(logs.Count(engine::log::Level::Warning, "content group 9 has no quality entry"), 1);
}

} // namespace
