/*
 * Checks how the game's records turn into JSON text and back, and how the modules load, mend, back
 * up and save them. The plain record tests hand text to FromJson, which fills an object that
 * already holds its defaults and collects the names of unreadable fields, and then compare the
 * ToJson text byte for byte. The module tests work through the fixture's shared store: they put
 * text under a key, start the modules, change values, and use RunFrame and Restart to save and
 * read again. Stored text has to be in place before the modules or DataMgr load, because that is
 * when it is judged.
 */
#include "MetaFixture.h"

#include "meta/ChallengeModule.h"
#include "meta/GuideModule.h"
#include "meta/MainSignInModule.h"
#include "meta/Records.h"
#include "meta/ShopData.h"
#include "meta/TalentModule.h"
#include "meta/TaskRecords.h"

#include "engine/core/Log.h"

#include <cmath>
#include <functional>
#include <string>

using namespace GameModule;

namespace {

using RecordsTest = MetaTest;

// The text also pins the number types: Level is a float and prints as 1.0, while Chapter is an
// integer and prints as 1. The minimum date is written without an offset, unlike a real time.
constexpr const char* kFreshPlayer =
    R"({"Level":1.0,"Exp":0.0,"Enegry":30.0,"GoldCoin":0.0,"Diamonds":0.0,"ReviveCoin":0.0,"TalentPoint":0.0,)"
    R"("LastOnlineTime":"0001-01-01T00:00:00","LastReplyEnegryTime":"2026-12-27T10:00:00+01:00","Chapter":1,)"
    R"("UnLockChapter":1,"SurvivalTime":0,"RewardChapter":1,"RewardRank":0,"IsFirstLoginDay":false,)"
    R"("PlayTime":0.0,"LastUpgradeTime":0.0})";

// The constructor takes level, chapter and energy in that order, so 30 ends up in Enegry.
// Comparing text instead of fields makes a renamed or reordered key fail here.
TEST_F(RecordsTest, PlayerRecordHasItsFieldsInOrder) {
    EXPECT_EQ(ToJson(PlayerData(1.0f, 1, 30)).dump(), kFreshPlayer);
}

// The values are picked to expose lost precision: 1.0 / 3.0 has no exact decimal form, so the text
// must carry enough digits to give back the same double.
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
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold. A counter that passed
    // through a float on its way would come back as 16777216.
    fields.FieldDic = {{DataFieldName::PlayerLevel, 3.0},
                       {DataFieldName::ActivityTaskPoint, 0.7},
                       {DataFieldName::MonsterKill, 16777217.0}};
    CommonData common;
    common.UnlockList = {1001, 7, 3};
    // The pairs stand out of numeric order on purpose: 20 must still come before 3 after the trip,
    // so the reader and writer may not sort them. The integer keys become JSON strings.
    common.PopupViewShowTimes = {{20, 1}, {3, 4}};

    const std::string texts[] = {ToJson(player).dump(), ToJson(fields).dump(), ToJson(common).dump()};
    // The target starts with other values than the source, so a field that FromJson skips shows up
    // as a difference.
    PlayerData readPlayer(1.0f, 1, 30);
    DataFieldData readFields;
    CommonData readCommon;
    BadFields bad;
    ASSERT_TRUE(FromJson(RecordJson::parse(texts[0]), readPlayer, bad));
    ASSERT_TRUE(FromJson(RecordJson::parse(texts[1]), readFields, bad));
    ASSERT_TRUE(FromJson(RecordJson::parse(texts[2]), readCommon, bad));
    // The three reads share one list, so this covers all of them.
    EXPECT_TRUE(bad.empty());
    EXPECT_EQ(readPlayer, player);
    EXPECT_EQ(readFields, fields);
    EXPECT_EQ(readCommon, common);
    EXPECT_EQ(ToJson(readPlayer).dump(), texts[0]);
    EXPECT_EQ(ToJson(readFields).dump(), texts[1]);
    // The literal text guards against a change that reader and writer make together, which the
    // round trip alone would not notice. It would break records that are already saved.
    EXPECT_EQ(texts[1],
              R"({"FieldDic":{"PlayerLevel":3.0,"ActivityTaskPoint":0.7,"MonsterKill":16777217.0}})");
    EXPECT_EQ(texts[2], R"({"UnlockList":[1001,7,3],"PopupViewShowTimes":{"20":1,"3":4}})");
}

// A player record as the game has been saving it: every field away from its default.
constexpr const char* kSavedPlayer =
    R"({"Level":7.0,"Exp":12.5,"Enegry":24.0,"GoldCoin":123456.75,"Diamonds":320.0,"ReviveCoin":1.0,)"
    R"("TalentPoint":3.0,"LastOnlineTime":"2026-12-26T23:59:59.25+01:00",)"
    R"("LastReplyEnegryTime":"2026-12-27T08:30:00+01:00","Chapter":4,"UnLockChapter":5,"SurvivalTime":250,)"
    R"("RewardChapter":3,"RewardRank":2,"IsFirstLoginDay":true,"PlayTime":5321.5,"LastUpgradeTime":1766736000.0})";

// Since no field holds its default, a field that is dropped on reading cannot pass by luck. The
// expected object is built by hand, so two fields swapped in both directions are caught too.
TEST_F(RecordsTest, ASavedPlayerRecordLoadsAndSavesAsItWasWritten) {
    PlayerData player(1.0f, 1, 30);
    BadFields bad;
    ASSERT_TRUE(FromJson(RecordJson::parse(kSavedPlayer), player, bad));
    EXPECT_TRUE(bad.empty());
    PlayerData expected(7.0f, 4, 24);
    expected.Exp = 12.5f;
    expected.GoldCoin = 123456.75f;
    expected.Diamonds = 320.0f;
    expected.ReviveCoin = 1.0f;
    expected.TalentPoint = 3.0f;
    expected.LastOnlineTime = *DateTime::Parse("2026-12-26T23:59:59.25+01:00");
    expected.LastReplyEnegryTime = *DateTime::Parse("2026-12-27T08:30:00+01:00");
    expected.UnLockChapter = 5;
    expected.SurvivalTime = 250;
    expected.RewardChapter = 3;
    expected.RewardRank = 2;
    expected.IsFirstLoginDay = true;
    expected.PlayTime = 5321.5;
    expected.LastUpgradeTime = 1766736000.0;
    EXPECT_EQ(player, expected);
    // Writing back must also keep the fraction and the offset of the times, as in
    // 23:59:59.25+01:00.
    EXPECT_EQ(ToJson(player).dump(), kSavedPlayer);
}

// A value of the right type but outside its range is not a bad field: it is moved to the nearest
// limit and logged as a warning. Level 0.0 becomes 1, GoldCoin -250.0 becomes 0 and Chapter -2
// becomes 1.
TEST_F(RecordsTest, AnOutOfRangeFieldIsBoundedAndLogged) {
    const struct {
        const char* text;
        float level;
        float gold;
        int chapter;
    } cases[] = {{R"({"Level":0.0})", 1.0f, 0.0f, 1},
                 {R"({"GoldCoin":-250.0,"Chapter":-2})", 1.0f, 0.0f, 1},
                 {R"({"Level":-3.0,"GoldCoin":5.0,"Chapter":0})", 1.0f, 5.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new capture for each case keeps the warnings of one case from satisfying the next.
        engine::log::Capture logs;
        PlayerData player(1.0f, 1, 30);
        BadFields bad;
        ASSERT_TRUE(FromJson(RecordJson::parse(c.text), player, bad));
        EXPECT_TRUE(bad.empty());
        EXPECT_EQ(player.Level, c.level);
        EXPECT_EQ(player.GoldCoin, c.gold);
        EXPECT_EQ(player.Chapter, c.chapter);
        // The number of warnings differs by case, since the last one has both Level and Chapter
        // out of range, hence at least one instead of an exact count.
        EXPECT_GE(logs.Count(engine::log::Level::Warning, "out of range"), 1);
    }
}

// A missing field is not reported as bad; it keeps what the object held before the read, here the
// 30 energy from the constructor. UnLockChapter stays 1 although Chapter is 2, so the reader does
// not derive one from the other.
TEST_F(RecordsTest, OlderRecordsKeepDefaultsForMissingFields) {
    PlayerData player(1.0f, 1, 30);
    BadFields bad;
    ASSERT_TRUE(FromJson(RecordJson::parse(R"({"Level":4.0,"Chapter":2})"), player, bad));
    EXPECT_TRUE(bad.empty());
    EXPECT_EQ(player.Level, 4.0f);
    EXPECT_EQ(player.Chapter, 2);
    EXPECT_EQ(player.Enegry, 30.0f);
    EXPECT_EQ(player.UnLockChapter, 1);
}

TEST_F(RecordsTest, ABadFieldTakesItsDefaultAndTheGoodOnesStay) {
    // Each value fails for its own reason: null, a string for a number, a fraction for an integer,
    // an integer beyond 32 bits, a number for a bool, text that is no date, a number too large for
    // a float, and an array for a number.
    const struct {
        const char* field;
        const char* value;
    } cases[] = {{"Diamonds", "null"},       {"Level", "\"1\""},       {"Chapter", "1.5"},
                 {"Chapter", "99999999999"}, {"IsFirstLoginDay", "1"}, {"LastOnlineTime", "\"yesterday\""},
                 {"Exp", "1e300"},           {"PlayTime", "[]"}};
    for (const auto& c : cases) {
        // Puts the bad field after two good ones, for example
        // {"GoldCoin":500.0,"SurvivalTime":200,"Chapter":1.5}.
        const std::string text =
            std::string(R"({"GoldCoin":500.0,"SurvivalTime":200,")") + c.field + "\":" + c.value + "}";
        PlayerData player(1.0f, 1, 30);
        BadFields bad;
        ASSERT_TRUE(FromJson(RecordJson::parse(text), player, bad)) << text;
        EXPECT_EQ(bad, BadFields{c.field}) << text;
        EXPECT_EQ(player.GoldCoin, 500.0f) << text;
        EXPECT_EQ(player.SurvivalTime, 200) << text;
        PlayerData fresh(1.0f, 1, 30);
        fresh.GoldCoin = 500.0f;
        fresh.SurvivalTime = 200;
        // Comparing the whole text proves that the bad field fell back to its default and that no
        // neighbour changed with it.
        EXPECT_EQ(ToJson(player).dump(), ToJson(fresh).dump()) << text;
    }
    PlayerData player(1.0f, 1, 30);
    BadFields bad;
    // Text whose top level is not an object is no record at all, so the read itself fails instead
    // of naming fields.
    EXPECT_FALSE(FromJson(RecordJson::parse("[]"), player, bad));
    CommonData common;
    // In lists and maps the loss is per entry: "a" is dropped from the list, and the key "x" is
    // dropped because it is not an integer.
    ASSERT_TRUE(FromJson(RecordJson::parse(R"({"UnlockList":[4,"a",5],"PopupViewShowTimes":{"x":1,"2":3}})"),
                         common, bad));
    EXPECT_EQ(common.UnlockList, (std::vector<int>{4, 5}));
    EXPECT_EQ(common.PopupViewShowTimes, (std::vector<std::pair<int, int>>{{2, 3}}));
    DataFieldData fields;
    // The list still holds names from the reads above, and FromJson adds to what it is given, so
    // it has to be emptied before its exact content is compared.
    bad.clear();
    // A name this build does not know is left out and named (its text is kept aside), not fatal.
    ASSERT_TRUE(FromJson(
        RecordJson::parse(R"({"FieldDic":{"Renamed":1.0,"LoginDay":2.0,"MonsterKill":"2"}})"), fields, bad));
    EXPECT_EQ(fields.FieldDic,
              (std::vector<std::pair<DataFieldName, double>>{{DataFieldName::LoginDay, 2.0}}));
    // Entries are named by their path. The string "2" is not converted to a number, so MonsterKill
    // is reported just like the unknown name.
    EXPECT_EQ(bad, (BadFields{"FieldDic.Renamed", "FieldDic.MonsterKill"}));
}

// Reads `text` into a fresh T and says what came of it: the bad fields, then the text written back.
template <typename T> std::pair<BadFields, std::string> ReadBack(const std::string& text) {
    // Value initialisation gives the record its defaults, which is what a missing or bad field
    // will show in the text written back.
    T fresh{};
    BadFields bad;
    // A fatal assertion cannot be used in a function that returns a value, so a failed read is
    // recorded here and the function goes on.
    EXPECT_TRUE(FromJson(RecordJson::parse(text), fresh, bad)) << text;
    return {bad, ToJson(fresh).dump()};
}

// Module records as the game has been saving them, every field away from its default.
TEST_F(RecordsTest, ModuleRecordsLoadAndSaveAsTheyWereWritten) {
    // Both constants include their JSON quotes, so they can be joined straight into the record
    // texts below.
    const std::string day = R"("2026-12-26T23:59:59.25+01:00")";
    const std::string min = R"("0001-01-01T00:00:00")";
    // Storing each ReadBack instance in a std::function lets records of unrelated types share one
    // table and one loop.
    const struct {
        const char* record;
        std::string text;
        std::function<std::pair<BadFields, std::string>(const std::string&)> read;
    } cases[] = {
        {"talents", R"({"UnLockIndexDic":{"Normal":3,"Vital":12}})", ReadBack<TalentData>},
        {"challenge",
         R"({"ChapterInfoList":[{"CurRank":2,"CollectTag":[true,false,false]},{"CurRank":3,"CollectTag":[true,true,true]}]})",
         ReadBack<ChallengeData>},
        {"sign-in",
         R"({"SingInDay":9,"CanCaimDayCount":2,"BoxClaimCount":1,"ClaimBoxList":[1],"ClaimDayList":[1,2,3]})",
         ReadBack<MainSignInModule::SingInData>},
        {"guide", R"({"CompletetGuideIdList":[1,3],"GoldGrantedGuideIdList":[101]})",
         ReadBack<GuideModule::GuideData>},
        {"tasks",
         R"({"GroupDataDic":{"1":{"GroupId":1,"Phase":2,"StartTime":)" + day + R"(,"EndTime":)" + day +
             R"(,"TaskList":[{"GroupId":1,"TaskId":101,"NodeType":1,"Nodes":[{"NodeIndex":0,"State":2},)"
             R"({"NodeIndex":1,"State":0}],"Values":[{"FieldName":21,"Value":3.5}]}],"PointTaskId":7},)"
             R"("3":{"GroupId":3,"Phase":-1,"StartTime":)" +
             min + R"(,"EndTime":)" + min + R"(,"TaskList":[],"PointTaskId":0}}})",
         ReadBack<TaskModuleData>},
        {"shop",
         R"({"RewardGet":{"EngryGetInfo":{"LastGetTime":)" + day +
             R"(,"GetByCurrencyTimes":1,"GetByADTimes":2},"PatrolGetInfo":{"LastGetTime":)" + min +
             R"(,"GetByCurrencyTimes":0,"GetByADTimes":1},"PatrolStartTime":)" + day +
             R"(},"PoolInfoDic":{"0":{"type":0,"LastADGetTime":)" + day +
             R"(,"MustHitLeftTime":[3,10],"GreenerHitTime":[2,1],"HitCircleTime":4,"HitTime":5,)"
             R"("TimesInfo":{"DailyGetTimes":1,"LastGetTime":)" +
             day + R"(}}},"DailyShopLastRefreshTime":)" + day +
             R"(,"DailyGoodsInfo":[{"ID":4,"ShopType":2,"ADGetTimes":1,"BuyTimes":1,"LastGetTimes":)" + day +
             R"(,"GoodsIndex":2,"DiscountIndex":1,"PropIndex":3,"CountIndex":1}],)"
             R"("ShopGoldCoinInfo":{"ID":2,"ADGetTimes":1,"BuyTimes":3,"LastGetTimes":)" +
             day + R"(,"LastRefreshTimes":)" + day + "}}",
         ReadBack<ShopData>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const auto [bad, written] = c.read(c.text);
        EXPECT_TRUE(bad.empty());
        // Equal text means that no key was lost, renamed or moved, down to the nested nodes,
        // values and times.
        EXPECT_EQ(written, c.text);
    }
}

// What replaces a bad part depends on its container. A chapter entry is replaced by a default one,
// because its position carries meaning, while an unreadable day is taken out of ClaimDayList, so
// [1,"2",3] becomes [1,3]. A missing key, such as the third chapter's CollectTag, gets its default
// without being reported.
TEST_F(RecordsTest, AMalformedModuleFieldIsNamedAndTheRestIsRead) {
    const struct {
        const char* text;
        BadFields bad;
        const char* written;
        std::function<std::pair<BadFields, std::string>(const std::string&)> read;
    } cases[] = {
        {R"({"UnLockIndexDic":{"Normal":"3","Vital":12}})",
         {"UnLockIndexDic.Normal"},
         R"({"UnLockIndexDic":{"Normal":0,"Vital":12}})",
         ReadBack<TalentData>},
        // Each chapter keeps its place: entry i is chapter i + 1.
        {R"({"ChapterInfoList":[{"CurRank":2,"CollectTag":[1,0,0]},7,{"CurRank":3}]})",
         {"ChapterInfoList[0].CollectTag", "ChapterInfoList[1]"},
         R"({"ChapterInfoList":[{"CurRank":2,"CollectTag":[false,false,false]},)"
         R"({"CurRank":0,"CollectTag":[false,false,false]},{"CurRank":3,"CollectTag":[false,false,false]}]})",
         ReadBack<ChallengeData>},
        {R"({"SingInDay":9,"BoxClaimCount":null,"ClaimDayList":[1,"2",3]})",
         {"BoxClaimCount", "ClaimDayList[1]"},
         R"({"SingInDay":9,"CanCaimDayCount":0,"BoxClaimCount":0,"ClaimBoxList":[],"ClaimDayList":[1,3]})",
         ReadBack<MainSignInModule::SingInData>},
        {R"({"CompletetGuideIdList":{},"GoldGrantedGuideIdList":[101]})",
         {"CompletetGuideIdList"},
         R"({"CompletetGuideIdList":[],"GoldGrantedGuideIdList":[101]})",
         ReadBack<GuideModule::GuideData>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto [bad, written] = c.read(c.text);
        // The path carries the index in the text that was read, so ClaimDayList[1] points at the
        // "2" even though that entry is gone from the written list.
        EXPECT_EQ(bad, c.bad);
        EXPECT_EQ(written, c.written);
    }
}

// Mended lies between Loaded and Broken: the record is used, but some of it could not be read. The
// original text is then backed up, since the next save replaces it under the main key.
TEST_F(RecordsTest, ANullCurrencyOfAnOlderBuildCostsOnlyThatField) {
    store.SetString("ModuleData_PlayerModule",
                    R"({"Level":3.0,"GoldCoin":null,"Diamonds":500.0,"SurvivalTime":200,"UnLockChapter":2})");
    // The warning is logged while the modules load, so the capture must exist before Hub() is
    // called.
    engine::log::Capture capture;
    Hub();
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "field 'GoldCoin' cannot be read"), 1);
    EXPECT_EQ(Player().LoadState(), RecordState::Mended);
    EXPECT_EQ(Player().Diamonds().Value(), 500.0f);
    EXPECT_EQ(Player().GoldCoin().Value(), 0.0f);
    EXPECT_EQ(Player().GetSurvivalTime(), 200);
    EXPECT_EQ(Player().GetUnLockChapter(), 2);
    // The good fields are the player's progress: no server copy is preferred over them.
    EXPECT_NE(store.GetInt(kArchiveCheckKey), kArchiveCheckBroken);
    // The backup holds the text as it was read, with the null still in it, and not the mended
    // form.
    EXPECT_NE(Saved("ModuleData_PlayerModule_Backup").find("\"GoldCoin\":null"), std::string::npos);
}

// A change that would leave a value not finite is refused with an error, and the old value stays:
// Diamonds keeps 500 and MonsterKill keeps 7.
TEST_F(RecordsTest, NumbersThatAreNotFiniteNeverReachASavedRecord) {
    Hub();
    Player().Diamonds().SetValue(500.0f, ChangeReason::Normal);
    Fields().SetDataField(DataFieldName::MonsterKill, 7.0);
    engine::log::Capture capture;
    Player().GoldCoin().SetValue(NAN, ChangeReason::Normal);
    Player().Diamonds().SetValue(INFINITY, ChangeReason::Normal);
    Fields().SetDataField(DataFieldName::MonsterKill, NAN);
    Fields().AddDataField(DataFieldName::MonsterKill, -INFINITY);
    Fields().AddDataField(DataFieldName::BossKill, 1e308);
    // The amount is finite but the sum is not: 1e308 + 1e308 exceeds the largest double, about
    // 1.8e308. The check must therefore look at the result and not just at the argument.
    Fields().AddDataField(DataFieldName::BossKill, 1e308);
    // Five refusals: two currency changes, the set and the add on MonsterKill, and the second add
    // on BossKill. The first add on BossKill is accepted.
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "refused"), 5);
    RunFrame();
    Restart();
    // Loaded and not Mended shows that the saved text had no unreadable number in it.
    EXPECT_EQ(Player().LoadState(), RecordState::Loaded);
    EXPECT_EQ(Fields().LoadState(), RecordState::Loaded);
    EXPECT_EQ(Player().Diamonds().Value(), 500.0f);
    EXPECT_EQ(Player().GoldCoin().Value(), 0.0f);
    EXPECT_EQ(Fields().GetDataField(DataFieldName::MonsterKill), 7.0);
    EXPECT_EQ(Fields().GetDataField(DataFieldName::BossKill), 1e308);

    // The last guard: a record holding such a number is not written at all.
    WriteRecord("Guarded", RecordJson{{"a", 1.0}});
    // The NaN sits one level down, so the guard has to search nested objects. The earlier text
    // stays under the key.
    WriteRecord("Guarded", RecordJson{{"a", {{"b", NAN}}}});
    EXPECT_EQ(Saved("Guarded"), R"({"a":1.0})");
}

// Starts at 2^24 - 1 and adds 1 three times to reach 16777218. A float would stick at 16777216,
// because adding 1 to that rounds back to the same number.
TEST_F(RecordsTest, CountersStayExactOneByOnePastWhatAFloatCounts) {
    Hub();
    Fields().SetDataField(DataFieldName::MonsterKill, 16777215.0);
    for (int i = 0; i < 3; ++i)
        Fields().AddDataField(DataFieldName::MonsterKill, 1.0);
    RunFrame();
    // The saved text is checked apart from the reloaded value, so a loss on writing can be told
    // from a loss on reading.
    EXPECT_EQ(RecordJson::parse(Saved("ModuleData_DataFieldModule"))["FieldDic"]["MonsterKill"], 16777218.0);
    Restart();
    EXPECT_EQ(Fields().GetDataField(DataFieldName::MonsterKill), 16777218.0);
}

TEST_F(RecordsTest, FirstStartUsesDefaultsAndAsksForTheServerCopy) {
    Hub();
    // Missing records set the mark to 1, which is a different value from the one a broken record
    // sets.
    EXPECT_EQ(store.GetInt(kArchiveCheckKey), 1);
    EXPECT_EQ(Player().Level().Value(), 1.0f);
    EXPECT_EQ(Player().Enegry().Value(), 30.0f);
    EXPECT_EQ(Player().GetChapter(), 1);
    EXPECT_EQ(Player().GetUnLockChapter(), 1);
    EXPECT_EQ(Fields().GetDataField(DataFieldName::ChapterPass), 0.0f);
    // The level statistic begins at the player's level of 1, while a plain counter such as
    // ChapterPass begins at 0.
    EXPECT_EQ(Fields().GetDataField(DataFieldName::PlayerLevel), 1.0f);
}

TEST_F(RecordsTest, BrokenRecordIsKeptAsideAndNotSilentlyLost) {
    // The text stops in the middle of a field, so it is not valid JSON. Nothing is salvaged from
    // it: the level below is 1 and not the readable 12.
    const std::string broken = R"({"Level":12.0,"Exp":)";
    store.SetString("ModuleData_PlayerModule", broken);
    engine::log::Capture capture;
    Hub();
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "ModuleData_PlayerModule"), 1);
    EXPECT_EQ(Saved("ModuleData_PlayerModule_Backup"), broken);
    // No record is not a missing one: the archive is to prefer any good server copy.
    EXPECT_EQ(store.GetInt(kArchiveCheckKey), kArchiveCheckBroken);
    EXPECT_EQ(Player().LoadState(), RecordState::Broken);
    EXPECT_EQ(Player().Level().Value(), 1.0f);
    // This frame saves the defaults over the broken text, so the backup has to be made before
    // that, while loading.
    RunFrame();
    // The default now stands under the key, but the old text stays beside it.
    EXPECT_NE(Saved("ModuleData_PlayerModule"), broken);
    EXPECT_EQ(Saved("ModuleData_PlayerModule_Backup"), broken);
    // A missing record later does not lower the mark before the archive has checked.
    store.Remove("ModuleData_DataFieldModule");
    Restart();
    EXPECT_EQ(store.GetInt(kArchiveCheckKey), kArchiveCheckBroken);
}

TEST_F(RecordsTest, ARecordNestedFarTooDeepIsNoRecordAndNoCrash) {
    // The brackets are balanced, so the text is well-formed JSON and nothing but its depth rules
    // it out. A parser that recurses once per level could run out of stack on 100000 of them.
    const std::string deep = R"({"Level":3.0,"Exp":)" + std::string(100000, '[') + std::string(100000, ']') +
                             R"(,"Diamonds":5.0})";
    store.SetString("ModuleData_PlayerModule", deep);
    engine::log::Capture capture;
    Hub();
    EXPECT_TRUE(capture.Contains("nested deeper than 64 levels"));
    EXPECT_EQ(Player().LoadState(), RecordState::Broken);
    EXPECT_EQ(Saved("ModuleData_PlayerModule_Backup"), deep);
    // After the frame has saved the defaults, the next start finds a good record, so one broken
    // text does not mark later runs.
    RunFrame();
    Restart();
    EXPECT_EQ(Player().LoadState(), RecordState::Loaded);
}

// Three backups are kept. Of the five texts the repeated {4 takes a single slot, so a record that
// stays broken over several starts does not push out older ones; {1 is the one that falls off the
// end.
TEST_F(RecordsTest, TheLastFewBrokenTextsAreKeptNewestFirst) {
    for (const std::string broken : {"{1", "{2", "{3", "{4", "{4"}) {
        store.SetString("ModuleData_PlayerModule", broken);
        Hub();
        Restart();
    }
    EXPECT_EQ(Saved(BackupKey("ModuleData_PlayerModule")), "{4");
    EXPECT_EQ(Saved(BackupKey("ModuleData_PlayerModule", 2)), "{3");
    EXPECT_EQ(Saved(BackupKey("ModuleData_PlayerModule", 3)), "{2");
    EXPECT_EQ(Saved(BackupKey("ModuleData_PlayerModule", 4)), "");
}

// The text null is valid JSON without a record in it. It gives no error and sets the mark of a
// missing record, not that of a broken one.
TEST_F(RecordsTest, NullRecordCountsAsMissing) {
    store.SetString("ModuleData_DataFieldModule", "null");
    engine::log::Capture capture;
    Hub();
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "cannot be read"), 0);
    EXPECT_EQ(store.GetInt(kArchiveCheckKey), 1);
}

TEST_F(RecordsTest, SecondRunReadsBackWhatTheFirstSaved) {
    Hub().StartPalyer();
    // Item 1001001 is the diamonds currency, which is why 40 diamonds are expected after the
    // restart.
    Hub().AddProp(1001001, 40);
    Player().OnSurvival(1, 200, false);
    RunSeconds(1);
    Restart();
    const std::string player = Saved("ModuleData_PlayerModule");
    const std::string fields = Saved("ModuleData_DataFieldModule");
    // The first run found no records and set the mark. Clearing it lets the check below show that
    // reading good records does not set it again.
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

// Names that were never counted are saved as 0.0 too, so the record has 50 entries even though the
// test touches a single counter.
TEST_F(RecordsTest, StatisticsRecordListsEveryName) {
    Hub();
    Fields().AddDataField(DataFieldName::MonsterKill, 12.0f);
    Hub().SaveModuleData();
    const RecordJson saved = RecordJson::parse(Saved("ModuleData_DataFieldModule"));
    // Stops the test on a wrong size, because the next check reads the first entry and needs one
    // to exist.
    ASSERT_EQ(saved["FieldDic"].size(), 50u);
    EXPECT_EQ(saved["FieldDic"].begin().key(), "PlayerLevel");
    EXPECT_EQ(saved["FieldDic"]["MonsterKill"], 12.0);
    EXPECT_EQ(saved["FieldDic"]["ActivityTaskPoint"], 0.0);
}

TEST_F(RecordsTest, CommonDataSavesInTheLateFrameAndMarksTheArchive) {
    // Must come before the first DataMgr::Instance(), which reads the stored text.
    store.SetString("CommonData", R"({"UnlockList":[5],"PopupViewShowTimes":{"2":3}})");
    DataMgr& common = DataMgr::Instance();
    EXPECT_EQ(store.GetInt(kArchiveCheckKey), 0);
    EXPECT_TRUE(common.IsUnlocked(5));
    // Popup 2 has been shown 3 times, so a limit of 3 is reached and a limit of 4 is not. A limit
    // of 0 is not treated as reached, and popup 9 has no count yet.
    EXPECT_TRUE(common.IsMaxCount(2, 3));
    EXPECT_FALSE(common.IsMaxCount(2, 4));
    EXPECT_FALSE(common.IsMaxCount(2, 0));
    EXPECT_FALSE(common.IsMaxCount(9, 1));
    // Adding a function twice, or one that is already unlocked, leaves a single entry, so the list
    // ends as [5,8].
    common.AddUnlockFun(8);
    common.AddUnlockFun(8);
    common.AddUnlockFun(5);
    RunFrame();
    EXPECT_EQ(Saved("CommonData"), R"({"UnlockList":[5,8],"PopupViewShowTimes":{"2":3}})");
    // Three calls in one frame lead to a single archive mark, and the next frame, without changes,
    // adds none.
    EXPECT_EQ(archiveMarks, 1);
    RunFrame();
    EXPECT_EQ(archiveMarks, 1);
}

// Unlike a missing module record, missing common data leaves the archive check at 0.
TEST_F(RecordsTest, MissingOrBrokenCommonDataStartsFresh) {
    DataMgr::Instance();
    EXPECT_EQ(store.GetInt(kArchiveCheckKey), 0);
    EXPECT_TRUE(DataMgr::Instance().Data().UnlockList.empty());
    // This is valid JSON whose field has the wrong type. The field falls back to an empty list,
    // and the text is still backed up.
    store.SetString("CommonData", "{\"UnlockList\":3}");
    // The instance already exists, so the changed text is not seen until ReInit reads the store
    // again.
    DataMgr::Instance().ReInit();
    EXPECT_TRUE(DataMgr::Instance().Data().UnlockList.empty());
    EXPECT_EQ(Saved("CommonData_Backup"), "{\"UnlockList\":3}");
}

} // namespace
