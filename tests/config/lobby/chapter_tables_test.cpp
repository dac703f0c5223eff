/*
 * Checks how chapter, patrol and player tables are read, which messages malformed rows give, and
 * the reward lookups built on them. Most tests take shipped rows or whole tables as JSON, change
 * one thing and read them again, either as a single row or through a full load. The tests named
 * for shipped data load the tables unchanged and check that their IDs and list lengths fit
 * together.
 */
#include "LobbyFixture.h"
#include "config/battle/MapTables.h"
#include "config/lobby/ChapterLookup.h"
#include "config/lobby/ChapterTables.h"
#include "config/lobby/PlayerTables.h"

#include <gtest/gtest.h>

namespace {

using namespace LobbyTest;

TEST(ChapterTables, PatrolRowsReadLowerCaseKeysOnly) {
    Json row = ShippedRow("tbpatrolrevenue");
    auto revenue = ReadRow<GameConfig::Patrol::Revenue>(row);
    EXPECT_EQ(revenue.Chapter, 1);
    EXPECT_EQ(revenue.GoldCoin, row["gold_coin"].get<int>());
    // The value is kept under the other spelling, so the error shows that the reader does not fall
    // back to it.
    row["GoldCoin"] = row["gold_coin"];
    row.erase("gold_coin");
    EXPECT_EQ(ReadError<GameConfig::Patrol::Revenue>(row), "gold_coin: missing member");
    EXPECT_EQ(GameConfig::Patrol::Revenue::TypeID, GameConfig::TypeIdOf("Patrol.Revenue"));
    EXPECT_EQ(GameConfig::Chapter::ChapterMain::TypeID, GameConfig::TypeIdOf("Chapter.ChapterMain"));
}

TEST(ChapterTables, MalformedChapterRowsStopLoading) {
    Json rows = Json::parse(*GameConfig::ReadTableFile(QUVARDE_TEST_ASSETS, "tbchaptermain"));
    Json broken = rows;
    broken[1].erase("GoldRandom");
    // A full load puts the file and row before the message, with rows counted from 0; reading the
    // row alone gives only the field.
    EXPECT_EQ(LoadTablesWith({{"tbchaptermain", broken}}).Message(),
              "tbchaptermain.txt: row 1, field GoldRandom: missing member");
    EXPECT_EQ(ReadError<GameConfig::Chapter::ChapterMain>(broken[1]), "GoldRandom: missing member");
    broken = rows;
    // A number written as a string is refused, not converted.
    broken[0]["Enegry"] = "5";
    EXPECT_EQ(ReadError<GameConfig::Chapter::ChapterMain>(broken[0]),
              "Enegry: expected number, found string");
    // Mended first, so that the next fault is the one reported.
    broken[0]["Enegry"] = 5;
    broken[0]["ChestPropRewards"][1][0] = 1001002;
    EXPECT_EQ(ReadError<GameConfig::Chapter::ChapterMain>(broken[0]),
              "ChestPropRewards[1][0]: expected object, found number");
    broken = rows;
    // The row is valid by itself, so only loading the whole table can find the clash. The second
    // holder of the key is the one named.
    broken[1]["ID"] = 1;
    auto twice = LoadTablesWith({{"tbchaptermain", broken}});
    ASSERT_FALSE(twice) << "two chapters 1 loaded";
    EXPECT_EQ(twice.Message(), "tbchaptermain.txt: row 1: duplicate key 1");
}

// The shipped row with only the patrol limit replaced, so the other required fields stay filled.
GameConfig::Player::Others Tuning(int patrolMax) {
    Json row = ShippedRow("tbothers");
    row["PatrolMaxTime"] = patrolMax;
    return ReadRow<GameConfig::Player::Others>(row);
}

// Adds up the counts by item, so neither the order nor a split into several entries matters. An
// entry with count 0 would still appear in the map, so the exact comparisons also catch those.
std::map<int, int> Reward(const GameConfig::Patrol::Revenue& revenue, int max, int minutes) {
    std::map<int, int> reward;
    for (const auto& prop : GameConfig::GetPatrolReward(revenue, Tuning(max), minutes)) {
        reward[prop.PropID] += prop.Count;
    }
    return reward;
}

TEST(ChapterTables, PatrolRewardsCountWholeHoursForItems) {
    // Chapter 1 earns 100 of 1001002 and 60 of 1001006 an hour, plus 2 and 1 of two items for each
    // full hour.
    GameConfig::Patrol::Revenue revenue(1, 100, 60, GameConfig::Struct::PropInfo(2005001, 2),
                                        GameConfig::Struct::PropInfo(2005003, 1));
    // The hourly amounts are shared out by the minute and rounded down: 100 * 59 / 60 = 98.33
    // gives 98. The items need a full hour, so they are absent.
    EXPECT_EQ(Reward(revenue, 720, 59), (std::map<int, int>{{1001002, 98}, {1001006, 59}}));
    EXPECT_EQ(Reward(revenue, 720, 60),
              (std::map<int, int>{{1001002, 100}, {1001006, 60}, {2005001, 2}, {2005003, 1}}));
    EXPECT_EQ(Reward(revenue, 720, 119)[2005001], 2);
    // Time beyond the limit does not count: 150 minutes with a limit of 120 pay the same as 120.
    EXPECT_EQ(Reward(revenue, 120, 150), Reward(revenue, 720, 120));
    EXPECT_EQ(Reward(revenue, 720, 1), (std::map<int, int>{{1001002, 1}, {1001006, 1}}));
    EXPECT_TRUE(Reward(revenue, 720, 0).empty());
    EXPECT_TRUE(Reward(revenue, 720, -5).empty());
}

TEST(ChapterTables, ShippedChaptersAreNumberedAndComplete) {
    auto tables = TablesWith();
    const auto& chapters = tables->TbChapterMain().DataList();
    ASSERT_GE(chapters.size(), 3u);
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const auto& chapter = *chapters[i];
        // IDs run from 1 without gaps in list order, so a chapter's ID is always its position plus
        // one.
        EXPECT_EQ(chapter.ID, static_cast<int>(i) + 1);
        EXPECT_NE(tables->InMap().GetOrDefault(chapter.MapID), nullptr);
        EXPECT_EQ(chapter.TimeArr.size(), 3u);
        // Equal neighbours pass too; only a falling value fails.
        EXPECT_TRUE(std::is_sorted(chapter.TimeArr.begin(), chapter.TimeArr.end()));
        EXPECT_EQ(chapter.ChestPropRewards.size(), 3u);
        EXPECT_EQ(chapter.GoldRandom.size(), 6u);
        EXPECT_NE(tables->TbPatrolRevenue().GetOrDefault(chapter.ID), nullptr);
        const auto& challenge = tables->TbChallenge().Get(chapter.ID);
        EXPECT_EQ(challenge.ChallengeRewards.size(), 3u);
        EXPECT_EQ(challenge.DebuffEntryArr.size(), 3u);
    }
}

TEST(PlayerTables, SignInTakesTheFirstDayListAndCyclesBoxLists) {
    // A single row with ID 0 and two lists each for the day and the box, told apart by item ID and
    // by count.
    Json rows =
        Json::array({{{"ID", 0},
                      {"SignInRewards", Json::array({Json::array({{{"PropID", 1001002}, {"Count", 10}}}),
                                                     Json::array({{{"PropID", 1001001}, {"Count", 5}}})})},
                      {"BoxRewards", Json::array({Json::array({{{"PropID", 1001002}, {"Count", 1}}}),
                                                  Json::array({{{"PropID", 1001002}, {"Count", 2}}})})}}});
    auto tables = TablesWith({{"tbsignin", rows}});
    const auto* day = GameConfig::GetSignInDayRewards(*tables, 0);
    ASSERT_NE(day, nullptr);
    ASSERT_EQ(day->size(), 1u);
    EXPECT_EQ(day->front().PropID, 1001002);
    EXPECT_EQ(GameConfig::GetSignInBoxRewards(*tables, 0, 0)->front().Count, 1);
    EXPECT_EQ(GameConfig::GetSignInBoxRewards(*tables, 0, 1)->front().Count, 2);
    // The last argument wraps around the number of lists: 4 % 2 = 0 picks the first again.
    EXPECT_EQ(GameConfig::GetSignInBoxRewards(*tables, 0, 4)->front().Count, 1);
    // The table has only row 0, so other IDs give null instead of an error.
    EXPECT_EQ(GameConfig::GetSignInDayRewards(*tables, 3), nullptr);
    EXPECT_EQ(GameConfig::GetSignInBoxRewards(*tables, 1, 0), nullptr);
}

TEST(PlayerTables, ShippedLevelsTuningAndSignInAreComplete) {
    auto tables = TablesWith();
    const auto& levels = tables->TbPlayerUpgrade().DataList();
    ASSERT_FALSE(levels.empty());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i]->ID, static_cast<int>(i) + 1);
        EXPECT_GT(levels[i]->Exp, 0.0f);
    }
    const auto& tuning = tables->TbOthers().Get(1);
    // Each purchase allowed in a day needs its own price. A negative limit would turn into a huge
    // unsigned number and fail here as well.
    EXPECT_GE(tuning.EnegryBuyPrice.size(), static_cast<std::size_t>(tuning.EnegryDailyBuyTimes));
    EXPECT_GT(tuning.EnegryReplyTime, 0);
    for (int day = 0; day < 7; ++day) {
        EXPECT_NE(GameConfig::GetSignInDayRewards(*tables, day), nullptr) << day;
    }
    // Days and boxes are looked up in the same table, so rows 0 to 4 must carry both lists.
    for (int box = 0; box < 5; ++box) {
        EXPECT_NE(GameConfig::GetSignInBoxRewards(*tables, box, 0), nullptr) << box;
    }
}

} // namespace
