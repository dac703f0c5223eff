/*
 * Opens reward boxes through the event bus and examines the draw that comes out. A pushed
 * procedure makes the procedure system build a draw, the recording roulette receives it in place
 * of the real window, and a pop closes the box again. The seeded tests set the shared random
 * generator before each push, so a failing seed can be replayed. A box with nothing to draw does
 * not reach the roulette and ends by itself.
 */
#include "skill_groups_fixture.h"

#include "battle/rules/BattleWindows.h"
#include "battle/rules/ProceDureSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

using Define = GameProcedure::GameProcedureDefine;

// Seeds spread over the generator's range: its first draw reads the seed itself.
std::uint32_t Seed(std::uint32_t i) {
    // The product wraps at 32 bits: 1 gives 0x9E3779B9 and 2 gives 0x3C6EF372. The factor is odd,
    // so different inputs give different seeds and only 0 gives 0, which is why the loops start at
    // 1.
    return i * 0x9E3779B9u;
}

// The roulette as the procedures see it: it keeps each draw handed to it.
class RecordingRoulette : public IBattleWindows {
public:
    void Show(BattleWindow window) override { shown.push_back(window); }
    void ShowSkillTrain(const SkillTrainDraw& draw) override { draws.push_back(draw); }
    std::vector<BattleWindow> shown;
    std::vector<SkillTrainDraw> draws;
};

class LuckyBoxTest : public SkillGroupBattle {
protected:
    void AddMakers() override {
        SkillGroupBattle::AddMakers();
        GameRootSystems::SetMaker("ProceDureSystem",
                                  [] { return std::make_unique<GameSystems::ProceDureSystem>(); });
        BattleWindows::SetOpener(&roulette);
        procedure = engine::EventBus::Instance().Subscribe(GameEvents::BattleEvent::Get().OnChangeProcedure,
                                                           [this](Define d) { current = d; });
    }
    void TearDown() override {
        procedure.Reset();
        // The opener points at a member of this fixture and must be withdrawn before that member
        // is destroyed.
        BattleWindows::SetOpener(nullptr);
        SkillGroupBattle::TearDown();
    }
    static void Push(Define d) {
        engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PushProcedure, d);
    }
    static void Pop() { engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().PopProcedure); }
    // The hero holds three active groups, one of them with two levels to gain, and two evolved
    // groups are on offer.
    void HoldThreeGroups() {
        Groups().Select(UnitOf(990110));
        Groups().Select(UnitOf(990110));
        Groups().Select(UnitOf(990120));
        // Confirms the starting point the draws rely on. A failed ASSERT leaves only this helper,
        // and the calling test goes on.
        ASSERT_EQ(Sorted(Ids(Groups().GetHeightSkill())), (std::vector<int>{990140, 990200}));
    }
    // Draws one box; the draw the roulette got.
    SkillTrainDraw Draw(Define box) {
        // Emptied first, so the single draw expected below can only come from this push.
        roulette.draws.clear();
        Push(box);
        EXPECT_EQ(roulette.draws.size(), 1u);
        // The failed check above does not stop the test, so an empty draw is returned rather than
        // reading the front of an empty list.
        SkillTrainDraw draw = roulette.draws.empty() ? SkillTrainDraw{} : roulette.draws.front();
        Pop();
        return draw;
    }

    RecordingRoulette roulette;
    engine::Subscription procedure;
    std::optional<Define> current;
};

TEST_F(LuckyBoxTest, ALuckyBoxDrawsEvolvedGroupsFirstThenLevelsOfHeldGroups) {
    HoldThreeGroups();
    // Gold ranges of chapter 1 for 1, 3 and 5 rewards.
    const std::map<int, std::pair<int, int>> gold{{1, {50, 100}}, {3, {100, 200}}, {5, {200, 400}}};
    std::set<int> counts;
    for (std::uint32_t i = 1; i <= 40; ++i) {
        const std::uint32_t seed = Seed(i);
        MathHelper::random.InitState(seed);
        const SkillTrainDraw draw = Draw(Define::RewardSkill);
        counts.insert(draw.rewardCount);
        const std::vector<int> ids = Ids(draw.select);
        // Two evolved groups and two levels give four entries even when the reward count is 1 or
        // 3. The check also guards the indexing below.
        ASSERT_GE(ids.size(), 4u) << seed;
        // Sorted because the two evolved groups may come in either order, depending on the seed.
        EXPECT_EQ(Sorted({ids[0], ids[1]}), (std::vector<int>{990140, 990200})) << seed;
        // The weapon's group twice: two levels, one distinct group.
        EXPECT_EQ(ids[2], 990100);
        EXPECT_EQ(ids[3], 990100);
        // Supply fills in only while the attempts stay within the reward count.
        EXPECT_EQ(ids.size(), draw.rewardCount == 5 ? 5u : 4u) << seed;
        if (ids.size() == 5) {
            EXPECT_TRUE(ids[4] == 990160 || ids[4] == 990170) << ids[4];
        }
        EXPECT_EQ(Ids(draw.pool), ids);
        // The upper end is exclusive, so one reward gives 50 to 99 gold. A count other than 1, 3
        // or 5 makes at() throw.
        const auto [low, high] = gold.at(draw.rewardCount);
        EXPECT_GE(draw.coin, low);
        EXPECT_LT(draw.coin, high);
    }
    // Forty seeds have to turn up each of the three reward counts and no other.
    EXPECT_EQ(counts, (std::set<int>{1, 3, 5}));
}

TEST_F(LuckyBoxTest, WithNothingToEvolveOrLevelTheLuckyBoxTakesSupplyGroups) {
    for (Unit* unit : Groups().Pool()) {
        // With both cleared on every group, the draw is left with supply groups alone. There are
        // two of them, so a count of 3 or 5 must repeat some.
        unit->IsStore = false;
        unit->Weight = 0;
    }
    for (std::uint32_t i = 1; i <= 20; ++i) {
        const std::uint32_t seed = Seed(i);
        MathHelper::random.InitState(seed);
        const SkillTrainDraw draw = Draw(Define::RewardSkill);
        EXPECT_EQ(static_cast<int>(draw.select.size()), draw.rewardCount) << seed;
        for (int id : Ids(draw.select))
            EXPECT_TRUE(id == 990160 || id == 990170) << id;
    }
}

TEST_F(LuckyBoxTest, ACoinBoxDrawsItsRewardsFromTheCoinGroupsWithoutGold) {
    for (std::uint32_t i = 1; i <= 10; ++i) {
        MathHelper::random.InitState(Seed(i));
        const SkillTrainDraw draw = Draw(Define::RewardCoin);
        EXPECT_EQ(static_cast<int>(draw.select.size()), draw.rewardCount);
        EXPECT_EQ(Ids(draw.select), std::vector<int>(draw.select.size(), 990180));
        // The pool names the coin group once, however often the draw repeats it.
        EXPECT_EQ(Ids(draw.pool), std::vector<int>{990180});
        EXPECT_EQ(draw.coin, 0);
    }
}

TEST_F(LuckyBoxTest, ABoxWithNothingToDrawClosesAtOnce) {
    // The supply and coin groups turn into a plain passive group.
    for (Unit* unit : Groups().Pool()) {
        unit->IsStore = false;
        unit->Weight = 0;
        if (unit->GroupID >= 990160 && unit->GroupID <= 990180)
            unit->GroupID = 990130;
    }
    for (Define box : {Define::RewardSkill, Define::RewardCoin}) {
        Push(box);
        EXPECT_EQ(current, box);
        // No pop is sent here: the box has to return to the normal procedure on its own within two
        // frames.
        Frames(2);
        EXPECT_EQ(current, Define::Normal);
    }
    EXPECT_TRUE(roulette.draws.empty());
}

// A chapter without gold ranges.
class LuckyBoxWithoutGoldTest : public LuckyBoxTest {
protected:
    void AddMakers() override {
        LuckyBoxTest::AddMakers();
        AttributeBridge::OutSideAttributeInfo stored;
        // The gold table has no entry for this chapter, and the missing range must come out as 0
        // gold.
        stored.EchoInfo.Chapter = 99;
        stored.userData.emplace();
        stored.Save();
    }
};

TEST_F(LuckyBoxWithoutGoldTest, ALuckyBoxOfAChapterWithoutGoldRangesGivesNoGold) {
    HoldThreeGroups();
    const SkillTrainDraw draw = Draw(Define::RewardSkill);
    EXPECT_EQ(draw.coin, 0);
    // The generator is not seeded here, so only what holds for every reward count is checked.
    EXPECT_GE(draw.select.size(), 4u);
}

} // namespace
