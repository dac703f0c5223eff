#include "MetaFixture.h"

#include "meta/Records.h"

#include "engine/core/Log.h"

using namespace GameModule;

namespace {

using RecordsTest = MetaTest;

constexpr const char* kFreshPlayer =
    R"({"Level":1.0,"Exp":0.0,"Enegry":30.0,"GoldCoin":0.0,"Diamonds":0.0,"ReviveCoin":0.0,"TalentPoint":0.0,)"
    R"("LastOnlineTime":"0001-01-01T00:00:00","LastReplyEnegryTime":"2026-12-27T10:00:00+01:00","Chapter":1,)"
    R"("UnLockChapter":1,"SurvivalTime":0,"RewardChapter":1,"RewardRank":0,"IsFirstLoginDay":false,)"
    R"("PlayTime":0.0,"LastUpgradeTime":0.0})";

TEST_F(RecordsTest, PlayerRecordHasItsFieldsInOrder) {
    EXPECT_EQ(ToJson(PlayerData(1.0f, 1, 30)).dump(), kFreshPlayer);
}

TEST_F(RecordsTest, RecordsRoundTripByteForByte) {
    PlayerData player(3.0f, 2, 17);
    player.Exp = 0.1f;
    player.GoldCoin = 123456.75f;
    player.LastOnlineTime = *DateTime::Parse("2026-12-26T23:59:59.25+01:00");
    player.UnLockChapter = 3;
    player.SurvivalTime = 250;
    player.RewardRank = 2;
    player.IsFirstLoginDay = true;
    player.PlayTime = 1.0 / 3.0;
    DataFieldData fields;
    fields.FieldDic = {{DataFieldName::PlayerLevel, 3.0f}, {DataFieldName::ActivityTaskPoint, 0.7f}};
    CommonData common;
    common.UnlockList = {1001, 7, 3};
    common.PopupViewShowTimes = {{20, 1}, {3, 4}};

    const std::string texts[] = {ToJson(player).dump(), ToJson(fields).dump(), ToJson(common).dump()};
    PlayerData readPlayer(1.0f, 1, 30);
    DataFieldData readFields;
    CommonData readCommon;
    ASSERT_TRUE(FromJson(RecordJson::parse(texts[0]), readPlayer));
    ASSERT_TRUE(FromJson(RecordJson::parse(texts[1]), readFields));
    ASSERT_TRUE(FromJson(RecordJson::parse(texts[2]), readCommon));
    EXPECT_EQ(readPlayer, player);
    EXPECT_EQ(readFields, fields);
    EXPECT_EQ(readCommon, common);
    EXPECT_EQ(ToJson(readPlayer).dump(), texts[0]);
    EXPECT_EQ(ToJson(readFields).dump(), texts[1]);
    EXPECT_EQ(texts[1], R"({"FieldDic":{"PlayerLevel":3.0,"ActivityTaskPoint":0.699999988079071}})");
    EXPECT_EQ(texts[2], R"({"UnlockList":[1001,7,3],"PopupViewShowTimes":{"20":1,"3":4}})");
}

TEST_F(RecordsTest, OlderRecordsKeepDefaultsForMissingFields) {
    PlayerData player(1.0f, 1, 30);
    ASSERT_TRUE(FromJson(RecordJson::parse(R"({"Level":4.0,"Chapter":2})"), player));
    EXPECT_EQ(player.Level, 4.0f);
    EXPECT_EQ(player.Chapter, 2);
    EXPECT_EQ(player.Enegry, 30.0f);
    EXPECT_EQ(player.UnLockChapter, 1);
}

TEST_F(RecordsTest, WrongKindsFailTheRead) {
    const char* cases[] = {R"([])",
                           R"({"Level":"1"})",
                           R"({"Chapter":1.5})",
                           R"({"Chapter":99999999999})",
                           R"({"IsFirstLoginDay":1})",
                           R"({"LastOnlineTime":"yesterday"})",
                           R"({"Exp":1e300})"};
    for (const char* text : cases) {
        PlayerData player(1.0f, 1, 30);
        EXPECT_FALSE(FromJson(RecordJson::parse(text), player)) << text;
    }
    CommonData common;
    EXPECT_FALSE(FromJson(RecordJson::parse(R"({"UnlockList":["a"]})"), common));
    EXPECT_FALSE(FromJson(RecordJson::parse(R"({"PopupViewShowTimes":{"x":1}})"), common));
    DataFieldData fields;
    EXPECT_FALSE(FromJson(RecordJson::parse(R"({"FieldDic":{"LoginDay":"2"}})"), fields));
    // A name this build does not know is skipped, not fatal.
    EXPECT_TRUE(FromJson(RecordJson::parse(R"({"FieldDic":{"Renamed":1.0,"LoginDay":2.0}})"), fields));
    EXPECT_EQ(fields.FieldDic,
              (std::vector<std::pair<DataFieldName, float>>{{DataFieldName::LoginDay, 2.0f}}));
}

TEST_F(RecordsTest, FirstStartUsesDefaultsAndAsksForTheServerCopy) {
    Hub();
    EXPECT_EQ(store.GetInt(kArchiveCheckKey), 1);
    EXPECT_EQ(Player().Level().Value(), 1.0f);
    EXPECT_EQ(Player().Enegry().Value(), 30.0f);
    EXPECT_EQ(Player().GetChapter(), 1);
    EXPECT_EQ(Player().GetUnLockChapter(), 1);
    EXPECT_EQ(Fields().GetDataField(DataFieldName::ChapterPass), 0.0f);
    EXPECT_EQ(Fields().GetDataField(DataFieldName::PlayerLevel), 1.0f);
}

TEST_F(RecordsTest, BrokenRecordIsKeptAsideAndNotSilentlyLost) {
    const std::string broken = R"({"Level":12.0,"Exp":)";
    store.SetString("ModuleData_PlayerModule", broken);
    engine::log::Capture capture;
    Hub();
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "ModuleData_PlayerModule"), 1);
    EXPECT_EQ(Saved("ModuleData_PlayerModule_Backup"), broken);
    EXPECT_EQ(store.GetInt(kArchiveCheckKey), 1);
    EXPECT_EQ(Player().Level().Value(), 1.0f);
    RunFrame();
    // The default now stands under the key, but the old text stays beside it.
    EXPECT_NE(Saved("ModuleData_PlayerModule"), broken);
    EXPECT_EQ(Saved("ModuleData_PlayerModule_Backup"), broken);
}

TEST_F(RecordsTest, NullRecordCountsAsMissing) {
    store.SetString("ModuleData_DataFieldModule", "null");
    engine::log::Capture capture;
    Hub();
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "cannot be read"), 0);
    EXPECT_EQ(store.GetInt(kArchiveCheckKey), 1);
}

TEST_F(RecordsTest, SecondRunReadsBackWhatTheFirstSaved) {
    Hub().StartPalyer();
    Hub().AddProp(1001001, 40);
    Player().OnSurvival(1, 200, false);
    RunSeconds(1);
    Restart();
    const std::string player = Saved("ModuleData_PlayerModule");
    const std::string fields = Saved("ModuleData_DataFieldModule");
    store.SetInt(kArchiveCheckKey, 0);
    EXPECT_EQ(Player().Diamonds().Value(), 40.0f);
    EXPECT_EQ(Player().GetSurvivalTime(), 200);
    EXPECT_EQ(Fields().GetDataField(DataFieldName::LoginDay), 1.0f);
    EXPECT_EQ(store.GetInt(kArchiveCheckKey), 0);
    // Saving again without changes writes the same bytes: the online stamp waits for this run's day check.
    Hub().SaveModuleData();
    EXPECT_EQ(Saved("ModuleData_DataFieldModule"), fields);
    EXPECT_EQ(Saved("ModuleData_PlayerModule"), player);
}

TEST_F(RecordsTest, StatisticsRecordListsEveryName) {
    Hub();
    Fields().AddDataField(DataFieldName::MonsterKill, 12.0f);
    Hub().SaveModuleData();
    const RecordJson saved = RecordJson::parse(Saved("ModuleData_DataFieldModule"));
    ASSERT_EQ(saved["FieldDic"].size(), 50u);
    EXPECT_EQ(saved["FieldDic"].begin().key(), "PlayerLevel");
    EXPECT_EQ(saved["FieldDic"]["MonsterKill"], 12.0);
    EXPECT_EQ(saved["FieldDic"]["ActivityTaskPoint"], 0.0);
}

TEST_F(RecordsTest, CommonDataSavesInTheLateFrameAndMarksTheArchive) {
    store.SetString("CommonData", R"({"UnlockList":[5],"PopupViewShowTimes":{"2":3}})");
    DataMgr& common = DataMgr::Instance();
    EXPECT_EQ(store.GetInt(kArchiveCheckKey), 0);
    EXPECT_TRUE(common.IsUnlocked(5));
    EXPECT_TRUE(common.IsMaxCount(2, 3));
    EXPECT_FALSE(common.IsMaxCount(2, 4));
    EXPECT_FALSE(common.IsMaxCount(2, 0));
    EXPECT_FALSE(common.IsMaxCount(9, 1));
    common.AddUnlockFun(8);
    common.AddUnlockFun(8);
    common.AddUnlockFun(5);
    RunFrame();
    EXPECT_EQ(Saved("CommonData"), R"({"UnlockList":[5,8],"PopupViewShowTimes":{"2":3}})");
    EXPECT_EQ(archiveMarks, 1);
    RunFrame();
    EXPECT_EQ(archiveMarks, 1);
}

TEST_F(RecordsTest, MissingOrBrokenCommonDataStartsFresh) {
    DataMgr::Instance();
    EXPECT_EQ(store.GetInt(kArchiveCheckKey), 0);
    EXPECT_TRUE(DataMgr::Instance().Data().UnlockList.empty());
    store.SetString("CommonData", "{\"UnlockList\":3}");
    DataMgr::Instance().ReInit();
    EXPECT_TRUE(DataMgr::Instance().Data().UnlockList.empty());
    EXPECT_EQ(Saved("CommonData_Backup"), "{\"UnlockList\":3}");
}

} // namespace
