/*
 * These tests drive the talent module through the lobby hub against a small table built in SetUp,
 * so the costs and sums can be worked out by hand. A test sets currencies, asks for a row to be
 * unlocked on the normal or the vital track, then reads back balances, data fields, tracked
 * events, tips or the red dot. The two tracks advance separately over the same rows: the normal
 * one is paid in gold, the vital one in talent points. The last test goes on to the stored record,
 * which is read after a frame has run and again after a restart.
 */
#include "MetaFixture.h"

#include "meta/DataMgr.h"
#include "meta/RedotMgr.h"
#include "meta/TalentModule.h"

#include "support/ConfigTables.h"

#include <vector>

using namespace GameModule;
using GameConfig::Json;

namespace {

constexpr int kTalentUp = 5010000;

// Seven rows: levels 1, 1, 2, 2, 3, 3, 3; each normal node costs 100 gold and adds 10 x row to
// hit points (odd rows) or damage (even rows); row 3 shows no normal node but is still bought;
// vital nodes on rows 2, 5 and 7 cost 1, 1 and 2 talent points.
class TalentTest : public MetaTest {
protected:
    // The talent rows and the red-dot row go in together through SetLobbyTables, after the base
    // fixture is set up and before a test first asks for the hub. A row's level comes from (id +
    // 1) / 2 in integer division, so ids 1 and 2 give 1, and ids 5 and 6 give 3.
    void SetUp() override {
        MetaTest::SetUp();
        Json rows = Json::array();
        for (int id = 1; id <= 7; ++id) {
            const bool vital = id == 2 || id == 5 || id == 7;
            rows.push_back(TestTables::RowWith("tbtalententry", {{"ID", id},
                                                                 {"Level", (id + 1) / 2},
                                                                 {"Entry", id == 3 ? 0 : id},
                                                                 {"GoldCoin", 100},
                                                                 {"AttributeType", id % 2 == 1 ? 0 : 1},
                                                                 {"AttributeValue", 10 * id},
                                                                 {"VitalEntry", vital ? 100 + id : 0},
                                                                 {"TalentPoint", id == 7 ? 2 : 1}}));
        }
        // The formula gives id 7 the level (7 + 1) / 2 = 4. It is set back to 3 so that the last
        // level holds three rows and level 3 is enough for the whole table.
        rows[6]["Level"] = 3;
        const Json redot =
            Json::array({{{"ID", kTalentUp}, {"FuncID", -1}, {"Type", 1}, {"RedotPath", {5, 23}}}});
        SetLobbyTables(MakeConfig({{"tbtalententry", rows}, {"tbredot", redot}}));
    }
    TalentModule& Talents() { return Hub().TalentModule(); }
    // Sets the balance outright instead of adding to it: Give(GoldCoin, 99) leaves 99 whatever was
    // there before. A test that gives gold twice must count from the second value.
    void Give(PlayerCurrencyType type, float value) {
        Player().Currency(type).SetValue(value, ChangeReason::Normal);
    }
    // Dereferences the node directly, so the tbredot row for this id has to be loaded before the
    // first call.
    int RedDot() { return RedotMgr::Instance().GetRedNode(kTalentUp)->Value(); }
};

TEST_F(TalentTest, ANewPlayerStartsEachTrackAtItsFirstNode) {
    EXPECT_EQ(Talents().GetNextIndex(TalentType::Normal), 1);
    EXPECT_EQ(Talents().GetNextIndex(TalentType::Vital), 2);
    EXPECT_TRUE(Talents().AllLock());
    EXPECT_FALSE(Talents().AllUnLock());
    const TalentViewInfo view = Talents().GetTalentViewInfo();
    EXPECT_EQ(view.ItemCount, 7);
    EXPECT_EQ(view.NormalFirst, 1);
    EXPECT_EQ(view.NormalLast, 7);
    EXPECT_EQ(view.VitalFirst, 2);
    EXPECT_EQ(view.VitalLast, 7);
    // The first row of each level: level 1 starts at row 1, level 2 at row 3 and level 3 at row 5.
    EXPECT_EQ(view.LevelFist, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(view.LevelLimit, 2);
}

TEST_F(TalentTest, TheUnlockItselfKeepsOrderLevelAndPrice) {
    Give(PlayerCurrencyType::GoldCoin, 1000.0f);
    // Out of order: refused and nothing paid.
    EXPECT_FALSE(Talents().UnLockTalent(2, TalentType::Normal));
    EXPECT_EQ(Player().GoldCoin().Value(), 1000.0f);
    EXPECT_TRUE(Talents().UnLockTalent(1, TalentType::Normal));
    EXPECT_TRUE(Talents().UnLockTalent(2, TalentType::Normal));
    // Row 3 needs level 2.
    EXPECT_FALSE(Talents().IsCurItemAndUnlcok(3, TalentType::Normal));
    EXPECT_FALSE(Talents().UnLockTalent(3, TalentType::Normal));
    // 1000 - 2 x 100 = 800: the two unlocks were paid, while the early try at row 2 and the try at
    // row 3 cost nothing.
    EXPECT_EQ(Player().GoldCoin().Value(), 800.0f);
    Give(PlayerCurrencyType::Level, 2.0f);
    EXPECT_TRUE(Talents().UnLockTalent(3, TalentType::Normal));
    EXPECT_EQ(Fields().GetDataField(DataFieldName::TechLevel), 3.0f);
    EXPECT_EQ(Fields().GetDataField(DataFieldName::TechImprove), 3.0f);
    EXPECT_EQ(Tracked().back().name, "Talent");
    EXPECT_EQ(Tracked().back().properties["propID"], "GoldCoin");

    // Too little gold: the gold tip, nothing changes.
    std::vector<MessageTip> tips;
    Links().showMessageTip = [&tips](MessageTip tip) { tips.push_back(tip); };
    Give(PlayerCurrencyType::GoldCoin, 99.0f);
    EXPECT_FALSE(Talents().UnLockTalent(4, TalentType::Normal));
    EXPECT_EQ(Player().GoldCoin().Value(), 99.0f);
    EXPECT_EQ(Talents().GetNextIndex(TalentType::Normal), 4);
    // Row 2 is the first vital node and its level 1 is already met, so what refuses it is the
    // missing talent point. Its tip comes second in the list, after the gold tip from row 4.
    EXPECT_FALSE(Talents().UnLockTalent(2, TalentType::Vital));
    EXPECT_EQ(tips, (std::vector<MessageTip>{MessageTip::GoldCoinLimit, MessageTip::TalentPointLimit}));
    EXPECT_FALSE(Talents().UnLockTalent(99, TalentType::Normal)) << "a row the table lacks";
}

TEST_F(TalentTest, VitalNodesFollowOneAnotherAndAddTheirEntries) {
    Give(PlayerCurrencyType::Level, 3.0f);
    Give(PlayerCurrencyType::TalentPoint, 4.0f);
    // Level 3 and 4 points would cover row 7, which costs 2, so this refusal can come from the
    // order alone.
    EXPECT_FALSE(Talents().UnLockTalent(7, TalentType::Vital));
    for (const int row : {2, 5, 7}) {
        EXPECT_EQ(Talents().GetNextIndex(TalentType::Vital), row);
        EXPECT_TRUE(Talents().UnLockTalent(row, TalentType::Vital)) << row;
    }
    // A next index of 0 means that the track is finished. The points come out even: 4 - 1 - 1 - 2
    // = 0.
    EXPECT_EQ(Talents().GetNextIndex(TalentType::Vital), 0);
    EXPECT_EQ(Player().TalentPoint().Value(), 0.0f);
    EXPECT_EQ(Fields().GetDataField(DataFieldName::KeyTechImprove), 3.0f);

    Give(PlayerCurrencyType::GoldCoin, 300.0f);
    for (const int row : {1, 2, 3})
        ASSERT_TRUE(Talents().UnLockTalent(row, TalentType::Normal));
    // Attribute 0 sums rows 1 and 3, 10 + 30 = 40, and attribute 1 has row 2's 20. The entries are
    // 100 + id of the vital rows bought above.
    const ModuleAttributeInfo info = Talents().GetTalentAttributeInfo();
    // Row 3's value counts although it shows no normal node.
    EXPECT_EQ(info.AttrDic, (std::map<int, float>{{0, 40.0f}, {1, 20.0f}}));
    EXPECT_EQ(info.EntryArr, (std::vector<int>{102, 105, 107}));
}

TEST_F(TalentTest, TheRedDotShowsAnAffordableNextNodeOfTheLevel) {
    Hub();
    EXPECT_EQ(RedDot(), 0);
    Give(PlayerCurrencyType::GoldCoin, 100.0f);
    EXPECT_EQ(RedDot(), 1);
    ASSERT_TRUE(Talents().UnLockTalent(1, TalentType::Normal));
    EXPECT_EQ(RedDot(), 0);
    // Row 2 is level 1: affordable again once gold comes in; row 3 waits for level 2.
    Give(PlayerCurrencyType::GoldCoin, 200.0f);
    // This leaves 200 - 100 = 100 gold, enough for row 3, so the dot stays off for the level
    // alone. Raising the level then lights it with no change in gold.
    ASSERT_TRUE(Talents().UnLockTalent(2, TalentType::Normal));
    EXPECT_EQ(RedDot(), 0);
    Give(PlayerCurrencyType::Level, 2.0f);
    EXPECT_EQ(RedDot(), 1);
}

TEST_F(TalentTest, ProgressIsSavedUnderTheModuleKey) {
    Give(PlayerCurrencyType::GoldCoin, 100.0f);
    ASSERT_TRUE(Talents().UnLockTalent(1, TalentType::Normal));
    RunFrame();
    EXPECT_EQ(Saved("ModuleData_TalentModule"), R"({"UnLockIndexDic":{"Normal":1,"Vital":0}})");
    Restart();
    EXPECT_EQ(Talents().LastUnlocked(TalentType::Normal), 1);
    // This record has a negative index and no Vital entry. ReInitModule makes the module load
    // again from the store, and the index has to come back as 0, not -3.
    store.SetString("ModuleData_TalentModule", R"({"UnLockIndexDic":{"Normal":-3}})");
    Hub().ReInitModule();
    EXPECT_EQ(Talents().LastUnlocked(TalentType::Normal), 0) << "a broken record starts afresh";
}

} // namespace
