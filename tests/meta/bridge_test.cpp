/*
 * Checks the bridge between lobby and battle in both directions. On the way out, equipment, player
 * and talent attributes are summed into the record a battle starts from, or a stored battle is
 * resumed instead. On the way back, a settlement is stored first and applied later by TrySettle,
 * which must grant it exactly once. Both records live in the shared settings store, so the fixture
 * removes them around each test. The last tests cover attribute addition and the settlement's JSON
 * without a fixture.
 */
#include "MetaFixture.h"

#include "meta/AttributeBridgeManager.h"
#include "meta/ChallengeModule.h"
#include "meta/EquipmentHelper.h"
#include "meta/EquipmentModule.h"
#include "meta/TalentModule.h"

#include "shell/GameEvents.h"
#include "support/ConfigTables.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace GameModule;
using namespace AttributeBridge;
using GameConfig::Json;

namespace {

// The hero row's base: 50 hit points and 5 damage. Talent row 1 adds 7 damage and grants entry 900.
class BridgeTest : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        // The records are kept in the shared settings store, not in the fixture's own `store`, so
        // a record left by another test would be resumed or settled here.
        Forget();
        Json hero = TestTables::RowWith(
            "inhero",
            {{"Attributes", Json::array({{{"Type", 0}, {"Value", 50}}, {{"Type", 1}, {"Value", 5}}})}});
        Json talent = TestTables::RowWith("tbtalententry", {{"ID", 1},
                                                            {"Level", 1},
                                                            {"GoldCoin", 0},
                                                            {"AttributeType", 1},
                                                            {"AttributeValue", 7},
                                                            {"VitalEntry", 900},
                                                            {"TalentPoint", 0}});
        // Must come before the first use of the hub below, so that the modules are built over
        // these tables.
        SetLobbyTables(
            MakeConfig({{"inhero", Json::array({hero})}, {"tbtalententry", Json::array({talent})}}));
        // A green pistol (damage +5 %) and green leather (hit points +10 %), worn.
        for (const int id : {3001001, 3002001}) {
            ASSERT_EQ(Hub().EquipmentModule().GetEquipment({id, 1, PropQuality::Green}, ChangeReason::Normal),
                      ErrorCode::Success);
            // Wears the piece just granted, taken as the last one in the dictionary.
            ASSERT_EQ(Hub().EquipmentModule().WearEquipment(
                          std::prev(Hub().EquipmentModule().GetEquipmentInfoDic().end())->UID),
                      ErrorCode::Success);
        }
        worn = Hub().EquipmentModule().GetEquipmenAttributeInfo();
        // Pins the entry order, pistol before leather, that the tests below build on.
        ASSERT_EQ(worn.EntryArr, (std::vector<int>{10001, 10002}));
    }
    // An id the equipment does not have reads as 0, so a test that depends on a real bonus has to
    // check for it.
    float Worn(int id) { return worn.AttrDic[id]; }
    void TearDown() override {
        Forget();
        MetaTest::TearDown();
    }
    static void Forget() {
        engine::SettingsStore::Shared().Remove(OutSideAttributeInfo::KEY);
        engine::SettingsStore::Shared().Remove(SettleInfo::KEY);
    }
    AttributeBridgeManager& Bridge() { return AttributeBridgeManager::Instance(); }
    static bool Stored(std::string_view key) {
        return !engine::SettingsStore::Shared().GetString(key).empty();
    }
    // A main-line result of chapter 1 as the battle hands it back.
    static SettleInfo Result(bool pass) {
        // The 40 of prop 1001002 are what the battle collected; they show up as gold once settled.
        SettleInfo info;
        info.EchoInfo = {BattleType::MainLine, 1, 0};
        info.SurvivalTime = 300;
        info.Pass = pass;
        info.PropList = std::make_shared<std::map<int, int>>(std::map<int, int>{{1001002, 40}});
        info.MonsterKills = 12;
        info.BossKills = 1;
        return info;
    }

    ModuleAttributeInfo worn;
};

TEST_F(BridgeTest, ANewBattleStartsFromEquipmentPlayerAndTalents) {
    Hub().TalentModule().UnLockTalent(1, TalentType::Normal);
    Hub().TalentModule().UnLockTalent(1, TalentType::Vital);
    // Records 120 s without a pass, which the new battle then carries as MaxTime.
    Player().OnSurvival(1, 120, false);
    const OutSideAttributeInfo info = Bridge().GetAllOutSideAttributeInfo();
    EXPECT_EQ(info.EchoInfo.Type, BattleType::MainLine);
    EXPECT_EQ(info.EchoInfo.Chapter, 1);
    EXPECT_EQ(info.MaxTime, 120);
    EXPECT_TRUE(info.ExtraEntryArr.empty());
    // Hit points stay at the base of 50, and damage is 5 from the hero row plus 7 from the talent,
    // 12. Ids 34 and 35 come from the worn pieces alone.
    EXPECT_EQ(info.ModuleAttr.AttrDic,
              (std::map<int, float>{{0, 50.0f}, {1, 12.0f}, {34, Worn(34)}, {35, Worn(35)}}));
    // Equipment entries come first, then the talent's 900: the order of the sum is kept.
    EXPECT_EQ(info.ModuleAttr.EntryArr, (std::vector<int>{10001, 10002, 900}));
    EXPECT_EQ(info.WeaponsID, EquipmentHelper::GetInSideWeaponsID());
    EXPECT_FALSE(info.userData.has_value());

    // Built again, the values are the same: nothing accumulates between builds.
    EXPECT_EQ(Bridge().GetNewAllOutSideAttributeInfo().ModuleAttr, info.ModuleAttr);
}

TEST_F(BridgeTest, AChallengeCarriesItsRankEntriesAndNoBestTime) {
    // Chapter 1 now has a recorded time of 300 s, so the -1 expected below shows that a challenge
    // does not pass it on.
    Player().OnSurvival(1, 300, true);
    Hub().ChallengeModule().SetFocusChapter(1, 1);
    Bridge().StartNewBattle(BattleType::Challenge);
    // Taken after the set-up calls, so only the events sent by the build itself are counted.
    const std::size_t before = Tracked().size();
    const OutSideAttributeInfo info = Bridge().GetAllOutSideAttributeInfo();
    EXPECT_EQ(info.EchoInfo.Type, BattleType::Challenge);
    EXPECT_EQ(info.EchoInfo.Chapter, 1);
    EXPECT_EQ(info.EchoInfo.ChallengeRank, 1);
    EXPECT_EQ(info.MaxTime, -1);
    EXPECT_EQ(info.ExtraEntryArr, Hub().ChallengeModule().GetChpaterEntry(1, 1));
    EXPECT_FALSE(info.ExtraEntryArr.empty());
    // The attempt of a rank not passed yet and the equipment worn, once.
    ASSERT_EQ(Tracked().size(), before + 2);
    EXPECT_EQ(Tracked()[before].properties["rank"], 1);
    EXPECT_EQ(Tracked()[before + 1].properties["type"], "battleEquipment");
    // The flag is down after the first build, and the rebuild that follows sends no further event.
    EXPECT_FALSE(Bridge().IsTA);
    Bridge().GetNewAllOutSideAttributeInfo();
    EXPECT_EQ(Tracked().size(), before + 2);
}

TEST_F(BridgeTest, AStoredBattleIsResumedUnlessANewOneIsStarted) {
    OutSideAttributeInfo stored;
    stored.EchoInfo = {BattleType::MainLine, 2, 0};
    // Marks the record as holding battle progress, the part a freshly built record lacks.
    stored.userData.emplace();
    stored.Save();
    // Choosing another battle type does not displace the stored battle: chapter 2 still comes
    // back.
    Bridge().SetCurType(BattleType::Challenge);
    EXPECT_EQ(Bridge().GetAllOutSideAttributeInfo().EchoInfo.Chapter, 2);
    EXPECT_TRUE(Bridge().GetAllOutSideAttributeInfo().userData.has_value());

    // Starting a new battle removes the stored record, so the next build falls back to the
    // player's chapter 1.
    Bridge().StartNewBattle(BattleType::MainLine);
    EXPECT_FALSE(Stored(OutSideAttributeInfo::KEY));
    EXPECT_EQ(Bridge().GetAllOutSideAttributeInfo().EchoInfo.Chapter, 1);
}

TEST_F(BridgeTest, ASettlementIsAppliedOnceWhenTheLobbyShows) {
    EXPECT_FALSE(Bridge().TrySettle()) << "nothing stored";
    OutSideAttributeInfo resume;
    resume.userData.emplace();
    // An unfinished battle is left in the store to show that settling removes it.
    resume.Save();

    SettleInfo settle = Result(true);
    std::vector<SettlePropInfo> rewards;
    std::vector<SettlePropInfo> pass;
    // Fills both lists for display: the collected props go to `rewards`, the chapter's pass
    // rewards from the table to `pass`. Nothing is granted until TrySettle.
    Bridge().OnSettleEcho(settle, rewards, pass);
    EXPECT_EQ(rewards, (std::vector<SettlePropInfo>{{1001002, 40, PropQuality::White}}));
    EXPECT_EQ(pass, (std::vector<SettlePropInfo>{{1001002, 500, PropQuality::White},
                                                 {1001001, 20, PropQuality::White}}));

    int heard = 0;
    auto survival = engine::EventBus::Instance().Subscribe(GameDefine::EventDefine::Get().SurvivalTimeEvent,
                                                           [&heard] { ++heard; });
    ASSERT_TRUE(Bridge().TrySettle());
    EXPECT_EQ(Player().GetRealUnLockChapter(), 2);
    // 40 collected and 500 for the pass make 540 gold; the 20 diamonds come from the pass alone.
    EXPECT_EQ(Player().GoldCoin().Value(), 540.0f);
    EXPECT_EQ(Player().Diamonds().Value(), 20.0f);
    EXPECT_EQ(Fields().GetDataField(DataFieldName::MonsterKill), 12.0f);
    EXPECT_EQ(Fields().GetDataField(DataFieldName::BossKill), 1.0f);
    EXPECT_FALSE(Stored(OutSideAttributeInfo::KEY)) << "the finished battle cannot be resumed";
    EXPECT_GE(heard, 1);
    EXPECT_EQ(std::ranges::count(Tracked(), std::string("Settlement"), &Event::name), 1);

    // The first call used up the settlement, so this one finds none and gold and kill counts stay
    // put.
    EXPECT_FALSE(Bridge().TrySettle());
    EXPECT_EQ(Player().GoldCoin().Value(), 540.0f);
    EXPECT_EQ(Fields().GetDataField(DataFieldName::MonsterKill), 12.0f);
}

TEST_F(BridgeTest, ALostBattleStillGrantsWhatWasCollected) {
    SettleInfo settle = Result(false);
    std::vector<SettlePropInfo> rewards;
    std::vector<SettlePropInfo> pass;
    Bridge().OnSettleEcho(settle, rewards, pass);
    // Without a pass there are no chapter rewards: only the 40 collected arrive and chapter 2
    // stays locked, yet the 300 s still count as survival time.
    EXPECT_TRUE(pass.empty());
    ASSERT_TRUE(Bridge().TrySettle());
    EXPECT_EQ(Player().GoldCoin().Value(), 40.0f);
    EXPECT_EQ(Player().GetRealUnLockChapter(), 1);
    EXPECT_EQ(Player().GetSurvivalTime(), 300);
}

TEST_F(BridgeTest, TheLobbyShowsTheHeroWithItsFormulas) {
    Bridge().UpdateAttribute();
    // The percentage applies to base and flat bonus together: 10 % from the leather on hit points,
    // 5 % from the pistol on damage. No talent is bought here, so base damage is 5, not 12.
    const float hp = 1.1f * (50.0f + Worn(34));
    const float damage = 1.05f * (5.0f + Worn(35));
    // Guards the formulas: a missing bonus would read as 0 and go unnoticed in both the expected
    // and the actual value.
    EXPECT_GT(Worn(34), 0.0f);
    EXPECT_FLOAT_EQ(Bridge().GetAttrbuteValue(AttrCharMap::MAX_HP), hp);
    EXPECT_FLOAT_EQ(Bridge().GetAttrbuteValue(1), damage);
    Bridge().UpdateAttribute();
    EXPECT_FLOAT_EQ(Bridge().GetAttrbuteValue(AttrCharMap::MAX_HP), hp) << "a rebuild starts afresh";
}

TEST(ModuleAttributes, AddUpByIdAndKeepTheEntriesInOrder) {
    const ModuleAttributeInfo equipment{{{0, 100.0f}, {34, 20.0f}}, {10002}};
    const ModuleAttributeInfo player{{{0, 50.0f}, {1, 5.0f}}, {}};
    const ModuleAttributeInfo talents{{{1, 7.0f}}, {900}};
    // Shared ids add up, 100 + 50 for id 0 and 5 + 7 for id 1, while id 34 passes through from the
    // one part that has it.
    const ModuleAttributeInfo sum = equipment + player + talents;
    EXPECT_EQ(sum.AttrDic, (std::map<int, float>{{0, 150.0f}, {1, 12.0f}, {34, 20.0f}}));
    EXPECT_EQ(sum.EntryArr, (std::vector<int>{10002, 900}));
    EXPECT_EQ(equipment.AttrDic.at(0), 100.0f) << "the parts stay as they were";
}

TEST(SettleRecord, ReadsBackWhatItWrote) {
    SettleInfo info;
    info.EchoInfo = {BattleType::Challenge, 3, 2};
    info.SurvivalTime = 75;
    info.PropList = std::make_shared<std::map<int, int>>(std::map<int, int>{{7, 2}});
    info.RewardList = std::vector<SettlePropInfo>{{7, 2, PropQuality::Red}};
    info.TaData.ReviveTime = {30};
    SettleInfo back;
    ASSERT_TRUE(SettleInfo::FromJson(info.ToJson(), back));
    EXPECT_EQ(back.EchoInfo.ChallengeRank, 2);
    EXPECT_EQ(*back.PropList, *info.PropList);
    EXPECT_EQ(back.RewardList, info.RewardList);
    // A list that was never set must come back unset, not as an empty list.
    EXPECT_FALSE(back.PassList.has_value());
    EXPECT_EQ(back.TaData.ReviveTime, info.TaData.ReviveTime);
    // Each text breaks one rule: the top level is an array, the quality is 99, a prop id is not a
    // number, the battle type is 5.
    for (const char* broken : {"[]", R"({"RewardList":[{"PropID":1,"PropCount":1,"Quality":99}]})",
                               R"({"PropList":{"x":1}})", R"({"EchoInfo":{"Type":5}})"})
        EXPECT_FALSE(SettleInfo::FromJson(broken, back)) << broken;
}

} // namespace
