/*
 * Checks the card draw by seeding MathHelper::random and comparing what CardDrawAlgorithm gives,
 * and the counters it leaves in a NoramlDrawCardInfo, with known values. DrawCardNormal draws and
 * counts, while GetDrawCardResult picks a result and leaves the counters alone, so it can be
 * repeated on one state. The generator is shared, so replaying a sequence needs InitState with the
 * same seed again.
 */
#include "CardDrawFixture.h"

#include "meta/ShopWeightPick.h"

#include "config/lobby/ShopLookup.h"

using GameModule::CardDrawAlgorithm;
using GameModule::NoramlDrawCardInfo;
using GameModule::PropQuality;

namespace {

// After the item and its quality, a line holds the must-hit countdown, the two newcomer counters,
// the draws counted in the cycle and the purples among them. Draw 3 reads 4 -1 -1 3 1: the
// countdown starts over, the newcomer counters are spent, and one of three draws was purple.
TEST_F(CardDrawTest, ThirtyDrawsFromAFixedSeedGiveTheCheckedInResultsAndCounters) {
    NoramlDrawCardInfo info = FreshGreen();
    EXPECT_EQ(info.MustHitLeftTime, std::vector<int>{4});
    EXPECT_EQ(info.GreenerHitTime, (std::vector<int>{2, 1}));
    MathHelper::random.InitState(7u);
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i)
        lines.push_back(Line(CardDrawAlgorithm::DrawCardNormal(info, 1).front(), info));
    // Draw 3 forces the newcomer purple in the weapon slot; from then on the cap of one purple a
    // cycle leaves purple to the must-hit rule, due every fifth draw, which the cap yields to.
    const std::vector<std::string> expected{
        "3001002 Green | 3 1 0 1 0",    "3001002 White | 2 0 -1 2 0",   "3001002 Purple | 4 -1 -1 3 1",
        "3001001 White | 3 -1 -1 4 1",  "3001001 Green | 2 -1 -1 5 1",  "3001002 White | 1 -1 -1 6 1",
        "3005001 White | 0 -1 -1 7 1",  "3005001 Purple | 4 -1 -1 8 2", "3002001 Green | 3 -1 -1 9 2",
        "3002001 White | 2 -1 -1 0 0",  "3001001 Purple | 4 -1 -1 1 1", "3002001 White | 3 -1 -1 2 1",
        "3002001 Green | 2 -1 -1 3 1",  "3002001 White | 1 -1 -1 4 1",  "3001001 White | 0 -1 -1 5 1",
        "3005001 Purple | 4 -1 -1 6 2", "3001001 Green | 3 -1 -1 7 2",  "3001002 White | 2 -1 -1 8 2",
        "3005001 White | 1 -1 -1 9 2",  "3002001 White | 0 -1 -1 0 0",  "3002001 Purple | 4 -1 -1 1 1",
        "3002001 White | 3 -1 -1 2 1",  "3001002 Green | 2 -1 -1 3 1",  "3002001 White | 1 -1 -1 4 1",
        "3001001 Green | 0 -1 -1 5 1",  "3002001 Purple | 4 -1 -1 6 2", "3001002 Green | 3 -1 -1 7 2",
        "3002001 White | 2 -1 -1 8 2",  "3002001 White | 1 -1 -1 9 2",  "3005001 White | 0 -1 -1 0 0"};
    EXPECT_EQ(lines, expected);
    // Ten draws at once are ten single draws in a row.
    NoramlDrawCardInfo again = FreshGreen();
    MathHelper::random.InitState(7u);
    const auto ten = CardDrawAlgorithm::DrawCardNormal(again, 10);
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(Line(ten.back(), again), lines[9]);
}

} // namespace

namespace {

// Takes the state by copy and ends both newcomer counters, -1 being the value they rest at once
// spent, so a test sees the ordinary rules alone.
NoramlDrawCardInfo Over(NoramlDrawCardInfo info) {
    info.GreenerHitTime = {-1, -1};
    return info;
}

// Times 2 forces a purple on the third draw if the first two gave none. A hit on any of the three
// sets the first counter to -1, while the second runs on from GreenerTimes: 5 less three draws
// leaves 2.
TEST_F(CardDrawTest, TheNewcomerGuaranteeIsForcedByItsLastDrawAndEndsAtItsFirstHit) {
    Json info = GreenInfo();
    info["GreenerHitInfo"] = {
        {{"Times", 2}, {"Quality", {3}}, {"Type", {0}}, {"PropID", -1}, {"GreenerTimes", 5}}};
    // A cycle length of 0 turns the purple cap off.
    info["HitCircleTime"] = 0;
    Tables(PoolTables(info));
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        NoramlDrawCardInfo state = FreshGreen();
        MathHelper::random.InitState(seed);
        const auto drawn = CardDrawAlgorithm::DrawCardNormal(state, 3);
        const auto first =
            std::ranges::find(drawn, PropQuality::Purple, &GameModule::EquipmentGetParam::Quality);
        ASSERT_NE(first, drawn.end()) << "seed " << seed;
        EXPECT_EQ(state.GreenerHitTime, (std::vector<int>{-1, 2})) << "seed " << seed;
    }
}

// Times 0 makes the rule due on the first draw. A PropID other than -1 names the item itself, so
// neither item nor quality hangs on the generator.
TEST_F(CardDrawTest, ANewcomerItemIsGivenAsPurpleWhateverQualityWasRolled) {
    Json info = GreenInfo();
    info["GreenerHitInfo"] = {
        {{"Times", 0}, {"Quality", {3}}, {"Type", {0}}, {"PropID", 3005001}, {"GreenerTimes", 0}}};
    Tables(PoolTables(info));
    NoramlDrawCardInfo state = FreshGreen();
    EXPECT_EQ(CardDrawAlgorithm::GetDrawCardResult(state),
              (GameModule::DrawCardResult{PropQuality::Purple, GameModule::PropType::Equipment, 3005001}));
}

TEST_F(CardDrawTest, ADueMustHitRuleDrawsOnlyItsResultAndStartsOver) {
    NoramlDrawCardInfo state = Over(FreshGreen());
    // A countdown of 0 means the rule is due now. GetDrawCardResult does not count, so it stays
    // due for all 20 seeds.
    state.MustHitLeftTime = {0};
    // Three draws into a cycle of 10, the one counted draw below cannot close the cycle and clear
    // HitTime.
    state.HitCircleTime = 3;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        MathHelper::random.InitState(seed);
        EXPECT_EQ(CardDrawAlgorithm::GetDrawCardResult(state).Quality, PropQuality::Purple)
            << "seed " << seed;
    }
    CardDrawAlgorithm::DrawCardNormal(state, 1);
    EXPECT_EQ(state.MustHitLeftTime, std::vector<int>{4});
    EXPECT_EQ(state.HitTime, 1);
}

TEST_F(CardDrawTest, TheCapExcludesPurpleUntilTheCycleClosesAndWithoutACycleThereIsNoCap) {
    NoramlDrawCardInfo state = Over(FreshGreen());
    state.HitTime = 1;
    ASSERT_TRUE(CardDrawAlgorithm::IsHitMaxTime(state));
    for (int i = 0; i < 200; ++i)
        EXPECT_NE(CardDrawAlgorithm::GetQuality(state, GameModule::AllOf(*CardDrawAlgorithm::GetQualityWeight(
                                                           GameModule::DrawCardPoolType::GreenPool)))
                      ->Quality,
                  PropQuality::Purple);
    // A cycle of 10: nine draws are counted, the tenth closes it uncounted.
    state = Over(FreshGreen());
    // Counting does not enforce the cap: HitTime climbs to 9 here although one purple is allowed.
    for (int i = 0; i < 9; ++i)
        CardDrawAlgorithm::AddHitCircleTime(state, PropQuality::Purple);
    EXPECT_EQ(state.HitCircleTime, 9);
    EXPECT_EQ(state.HitTime, 9);
    CardDrawAlgorithm::AddHitCircleTime(state, PropQuality::Purple);
    EXPECT_EQ(state.HitCircleTime, 0);
    EXPECT_EQ(state.HitTime, 0);
    Json info = GreenInfo();
    info["HitCircleTime"] = 0;
    Tables(PoolTables(info));
    state.HitTime = 50;
    EXPECT_FALSE(CardDrawAlgorithm::IsHitMaxTime(state));
}

// Ownership is compared per slot for the rolled quality. For white, weapons have 1 piece and coats
// 0, so the coat is picked; for the other qualities the slots tie at 0 and the weapon slot wins.
TEST_F(CardDrawTest, NewcomerDrawsTakeTheSlotOfWhichTheFewestPiecesOfTheRolledQualityAreOwned) {
    NoramlDrawCardInfo state = FreshGreen();
    ASSERT_EQ(Hub().EquipmentModule().GetEquipment({3001001, 1, PropQuality::White},
                                                   GameModule::ChangeReason::Normal),
              GameModule::ErrorCode::Success);
    // A newcomer count of 0 still counts.
    state.GreenerHitTime = {-1, 0};
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        MathHelper::random.InitState(seed);
        const GameModule::DrawCardResult result = CardDrawAlgorithm::GetDrawCardResult(state);
        // No white coat is owned, while one white weapon is; of the other qualities nothing is.
        if (result.Quality == PropQuality::White)
            EXPECT_EQ(result.EquipmentID, 3002001) << "seed " << seed;
        else
            EXPECT_TRUE(result.EquipmentID == 3001001 || result.EquipmentID == 3001002) << "seed " << seed;
    }
}

// The weight climbs from 0 at ten draws left to the full 1000 at none left, and is held at those
// ends beyond them. Nine, eight and six left give 99, 199 and 399 because the single-precision
// result falls just short of the round number and is cut to an integer.
TEST_F(CardDrawTest, ThePurpleWeightGrowsAsTheFirstRuleComesDueInSinglePrecision) {
    const std::pair<int, int> cases[] = {{11, 0},  {10, 0},  {9, 99},  {8, 199},  {7, 300},  {6, 399},
                                         {5, 500}, {3, 700}, {1, 900}, {0, 1000}, {-3, 1000}};
    for (const auto& [counter, weight] : cases)
        EXPECT_EQ(GameConfig::GetPurpleWeight(1000, counter), weight) << counter;
}

} // namespace
