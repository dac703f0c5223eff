/*
 * Drives ChallengeModule through the hub: main chapters won through Player open challenges, ranks
 * won in a challenge unlock rewards, and taking a reward pays diamonds and clears the red dot.
 * SetUp builds three chapters of three ranks, so expected rewards and entries follow from the
 * indices. The module's record is written to the store when a frame runs and read when the module
 * is set up.
 */
#include "MetaFixture.h"

#include "meta/ChallengeModule.h"
#include "meta/RedotMgr.h"

#include "engine/core/Log.h"
#include "support/ConfigTables.h"

#include <vector>

using namespace GameModule;
using GameConfig::Json;

namespace {

// SetUp puts this id in the tbredot row and RedDot looks the node up by it, so the two must agree.
constexpr int kChallengeReward = 4010000;

// Three challenge chapters; rank r of chapter c grants 10 x (r + 1) diamonds and has the debuff
// entry 10 x c + r.
class ChallengeTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        Json rows = Json::array();
        for (int chapter = 1; chapter <= 3; ++chapter) {
            Json rewards = Json::array();
            Json debuffs = Json::array();
            for (int rank = 0; rank < 3; ++rank) {
                rewards.push_back(Json::array({{{"PropID", 1001001}, {"Count", 10 * (rank + 1)}}}));
                debuffs.push_back(Json::array({10 * chapter + rank}));
            }
            rows.push_back(TestTables::RowWith(
                "tbchallenge",
                {{"ID", chapter}, {"ChallengeRewards", rewards}, {"DebuffEntryArr", debuffs}}));
        }
        const Json redot =
            Json::array({{{"ID", kChallengeReward}, {"FuncID", -1}, {"Type", 1}, {"RedotPath", {4, 22}}}});
        SetLobbyTables(MakeConfig({{"tbchallenge", rows}, {"tbredot", redot}}));
    }
    ChallengeModule& Challenge() { return Hub().ChallengeModule(); }
    // Starts at chapter 1 on every call, so a second call with a larger count wins the earlier
    // chapters anew; that must not open them twice.
    void PassChapters(int count) {
        for (int chapter = 1; chapter <= count; ++chapter)
            Player().OnSurvival(chapter, 300, true);
    }
    int RedDot() { return RedotMgr::Instance().GetRedNode(kChallengeReward)->Value(); }
};

TEST_F(ChallengeTest, EachPassedMainChapterOpensOneChallenge) {
    EXPECT_TRUE(Challenge().GetChapterInfoList().empty());
    PassChapters(1);
    EXPECT_EQ(Challenge().GetChapterInfoList().size(), 1u);
    PassChapters(3);
    EXPECT_EQ(Challenge().GetChapterInfoList().size(), 3u);
}

// CurRank is the number of ranks passed, and so also the next rank that can be. Winning rank 0
// twice and then rank 2 leaves it at 1, since rank 1 is still open.
TEST_F(ChallengeTest, RanksArePassedInOrderAndRewardsTakenOnce) {
    PassChapters(2);
    Challenge().OnSurvival(1, 0, false);
    EXPECT_EQ(Challenge().GetChapterInfoList()[0].CurRank, 0) << "a lost battle changes nothing";
    Challenge().OnSurvival(1, 0, true);
    Challenge().OnSurvival(1, 0, true);
    Challenge().OnSurvival(1, 2, true);
    EXPECT_EQ(Challenge().GetChapterInfoList()[0].CurRank, 1);
    EXPECT_EQ(Fields().GetDataField(DataFieldName::ChallengeBattlePass), 1.0f);
    // One reward is waiting, and taking it brings the dot back to 0.
    EXPECT_EQ(RedDot(), 1);

    EXPECT_TRUE(Challenge().GetChapterReward(1, 0));
    EXPECT_FALSE(Challenge().GetChapterReward(1, 0));
    EXPECT_EQ(Player().Diamonds().Value(), 10.0f);
    EXPECT_TRUE(Challenge().HasCollectReward(1, 0));
    EXPECT_EQ(RedDot(), 0);
    EXPECT_EQ(Challenge().GetChpaterEntry(2, 1), std::vector<int>{21});

    RunFrame();
    EXPECT_EQ(
        Saved("ModuleData_ChallengeModule"),
        R"({"ChapterInfoList":[{"CurRank":1,"CollectTag":[true,false,false]},{"CurRank":0,"CollectTag":[false,false,false]}]})");
}

TEST_F(ChallengeTest, FirstFocusIsTheFirstChapterWithARankStillOpen) {
    store.SetString(
        "ModuleData_ChallengeModule",
        R"({"ChapterInfoList":[{"CurRank":2,"CollectTag":[true,true,false]},{"CurRank":0,"CollectTag":[false,false,false]}]})");
    EXPECT_EQ(Challenge().GetFirstFocusIndex(), 0);
    store.SetString(
        "ModuleData_ChallengeModule",
        R"({"ChapterInfoList":[{"CurRank":3,"CollectTag":[true,true,true]},{"CurRank":3,"CollectTag":[true,true,true]}]})");
    // The module already holds the first record, so it has to be set up again to read the second.
    Hub().ReInitModule();
    // With nothing left open, the last chapter gets the focus.
    EXPECT_EQ(Challenge().GetFirstFocusIndex(), 1);
}

// Seven requests must log seven errors in all. The empty text given to Count matches any message,
// so an extra error would show as well.
TEST_F(ChallengeTest, ChaptersAndRanksOutsideTheLineAreRefused) {
    PassChapters(1);
    engine::log::Capture capture;
    // Nothing focused yet, a chapter not passed, a rank past the last.
    EXPECT_FALSE(Challenge().IsPass());
    EXPECT_TRUE(Challenge().GetChpaterEntry(0, 0).empty());
    EXPECT_TRUE(Challenge().GetChpaterEntry(2, 0).empty());
    EXPECT_FALSE(Challenge().GetChapterReward(1, 3));
    EXPECT_FALSE(Challenge().HasCollectReward(5, 0));
    Challenge().AddChapterRank(-1, 0);
    EXPECT_TRUE(Challenge().GetPropReward(1, 7).empty());
    EXPECT_EQ(capture.Count(engine::log::Level::Error, ""), 7);
    EXPECT_EQ(Player().Diamonds().Value(), 0.0f);
}

} // namespace
