/*
 * Checks how JSON rows become typed records, how records become tables with lookup by key, how the
 * whole set of tables loads through a file reader, and how the manager reports a failed load. Most
 * record tests take a shipped row, change one member and compare the exact error text, so
 * rewording a message breaks them. The error path grows outward: a record names the member, a
 * table adds the row, and the registry adds the file. The manager test works on process-wide
 * singletons, so it ends by pointing the assets root back at the test assets and releasing the
 * tables.
 */
#include "config/battle/BulletTables.h"
#include "config/battle/EffectRefs.h"
#include "config/battle/EffectTables.h"
#include "config/battle/MapTables.h"
#include "config/battle/MotionTables.h"
#include "config/battle/SkillTables.h"
#include "config/battle/UnitTables.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "shell/ConfigMgr.h"
#include "shell/ConfigRead.h"
#include "shell/LocalizationTables.h"
#include "shell/Tables.h"
#include "support/ConfigTables.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace {

using GameConfig::Json;
using TestTables::ReadError;
using TestTables::ReadRow;
using TestTables::ShippedRow;

// A string of digits is not converted: "5" stops the row just as "abc" would.
TEST(ConfigRecord, StringWhereANumberBelongsStopsTheRow) {
    Json row = ShippedRow("inbullet");
    row["ID"] = "5";
    EXPECT_EQ(ReadError<GameConfig::Internal::BulletCfg>(row), "ID: expected number, found string");

    // The error path is built through nested records and arrays, with elements counted from 0, so
    // the bad value in the first parameter is reported as Effect.Params[0].Value.
    Json nested = ShippedRow("inskill");
    nested["Effect"]["Params"] = Json::array({{{"Type", 0}, {"Value", "1"}}});
    EXPECT_EQ(ReadError<GameConfig::Internal::SkillCfg>(nested),
              "Effect.Params[0].Value: expected number, found string");
}

TEST(ConfigRecord, IntegersMustBeWholeAndInRange) {
    struct Case {
        Json value;
        std::string error;
    };
    // The values cover the kinds of number JSON keeps apart. 3000000000.0 is whole but above the
    // 32-bit maximum of 2147483647, the unsigned form of the same value gets a message without the
    // number, and -2147483649 is one below the minimum. A boolean is rejected by kind and does not
    // count as 1.
    const std::vector<Case> cases = {
        {2.5, "ID: integer expected, found 2.5"},     {3000000000.0, "ID: integer 3000000000 out of range"},
        {3000000000u, "ID: integer out of range"},    {-2147483649LL, "ID: integer -2147483649 out of range"},
        {true, "ID: expected number, found boolean"},
    };
    Json row = ShippedRow("inheroupgrade");
    for (const auto& c : cases) {
        Json changed = ShippedRow("ineffectcure");
        changed["ID"] = c.value;
        EXPECT_EQ(ReadError<GameConfig::Internal::EffectCureCfg>(changed), c.error) << c.value.dump();
    }
    // A number written with a decimal point is still accepted for an integer field when it has no
    // fraction, so 7.0 reads as 7.
    row["Level"] = 7.0;
    EXPECT_EQ(ReadRow<GameConfig::Internal::HeroUpgradeCfg>(row).Level, 7);
    // 1e300 fits a double but is far above the float maximum of about 3.4e38, so it is an error
    // and does not turn into infinity.
    row["Exp"] = 1e300;
    EXPECT_EQ(ReadError<GameConfig::Internal::HeroUpgradeCfg>(row),
              "Exp: number 1e+300 out of range for a float");
}

TEST(ConfigRecord, UnknownMembersAreIgnoredAndMissingOnesStopTheRow) {
    Json row = ShippedRow("ineffectskillwarning");
    // Extra members are put both on the row and inside its nested Size, since each level has to
    // skip what it does not know.
    row["Unused"] = {1, 2, 3};
    row["Size"]["z"] = 4;
    auto warning = ReadRow<GameConfig::Internal::EffectSkillWarningCfg>(row);
    EXPECT_EQ(warning.Size.y, row["Size"]["y"].get<float>());

    // A missing member is never filled with a default, and inside a nested record the path still
    // names its parent.
    row["Size"].erase("y");
    EXPECT_EQ(ReadError<GameConfig::Internal::EffectSkillWarningCfg>(row), "Size.y: missing member");
    Json damage = ShippedRow("ineffectdamage");
    damage["FlushColor"].erase("z");
    EXPECT_EQ(ReadError<GameConfig::Internal::EffectDamageCfg>(damage), "FlushColor.z: missing member");
    // A fresh row is needed here: the one above has already lost FlushColor.z, and that could be
    // reported in place of HasText.
    damage = ShippedRow("ineffectdamage");
    damage.erase("HasText");
    EXPECT_EQ(ReadError<GameConfig::Internal::EffectDamageCfg>(damage), "HasText: missing member");
}

TEST(ConfigRecord, OptionalRecordMayBeMissingOrNullButNothingElse) {
    // This needs a row that really carries WarnRes. The assertion stops the test if the shipped
    // data changes, because the null and missing cases below would then show nothing.
    Json row = ShippedRow("inbullet", 4);
    ASSERT_TRUE(row.contains("WarnRes"));
    EXPECT_TRUE(ReadRow<GameConfig::Internal::BulletCfg>(row).WarnRes.has_value());
    row["WarnRes"] = nullptr;
    EXPECT_FALSE(ReadRow<GameConfig::Internal::BulletCfg>(row).WarnRes.has_value());
    row.erase("WarnRes");
    EXPECT_FALSE(ReadRow<GameConfig::Internal::BulletCfg>(row).WarnRes.has_value());
    // Only null or absence means "no record". A value of the wrong kind is still an error, so a
    // mistake in the data is not read as an empty optional.
    row["WarnRes"] = 3;
    EXPECT_EQ(ReadError<GameConfig::Internal::BulletCfg>(row), "WarnRes: expected object, found number");

    Json buff = ShippedRow("ineffectbuff");
    buff["RemoveCondition"] = nullptr;
    EXPECT_FALSE(ReadRow<GameConfig::Internal::EffectBuffCfg>(buff).RemoveCondition.has_value());
}

TEST(ConfigRecord, ArrayElementsAreTestedOneByOne) {
    Json row = ShippedRow("inmap");
    // The first element is valid, so the index in the message shows that reading went on to the
    // second one and stopped there.
    row["DropNormal"] = Json::array({1, "2"});
    EXPECT_EQ(ReadError<GameConfig::Internal::MapCfg>(row), "DropNormal[1]: expected number, found string");
    row = ShippedRow("inmap");
    row["MonsterGroups"] = Json::array({5});
    EXPECT_EQ(ReadError<GameConfig::Internal::MapCfg>(row),
              "MonsterGroups[0]: expected object, found number");
}

// Enum fields are not checked against their members: 42 is kept as the number 42 and its name is
// empty. Code that switches on such a field must therefore expect values outside the enumeration.
// Negative numbers can be real members, as ImmuneType::ALL is -1.
TEST(ConfigRecord, EnumNumberNamingNoMemberLoadsUnchanged) {
    Json row = ShippedRow("inmonster");
    row["Type"] = 42;
    auto monster = ReadRow<GameConfig::Internal::MonsterCfg>(row);
    EXPECT_EQ(static_cast<int>(monster.Type), 42);
    EXPECT_EQ(EnumName(monster.Type), "");
    EXPECT_EQ(EnumName(GameConfig::Enum::MonsterType::BOSS2), "BOSS2");
    EXPECT_EQ(static_cast<int>(GameConfig::Enum::ImmuneType::ALL), -1);
}

TEST(ConfigRecord, TypeIdsHashTheNamespacedName) {
    // The literal ids pin the hash itself. Comparing TypeID with TypeIdOf alone would still pass
    // if both changed together.
    EXPECT_EQ(GameConfig::Common::LocalzationUICfg::TypeID, -1033243475);
    EXPECT_EQ(GameConfig::TypeIdOf("Common.LocalzationUICfg"), -1033243475);
    EXPECT_EQ(GameConfig::Internal::SkillCfg::TypeID, GameConfig::TypeIdOf("Internal.SkillCfg"));
    EXPECT_EQ(GameConfig::Struct::Resource::TypeID, 246859271);
    auto rules = ReadRow<GameConfig::Internal::InSkillRulesCfg>(ShippedRow("inskillrules"));
    // Asking through a base reference shows that the id comes from the actual record type and not
    // from the base.
    const GameConfig::ConfigRecord& base = rules;
    EXPECT_EQ(base.GetTypeId(), 1389044488);
}

TEST(ConfigRecord, TextFormListsFieldsInOrder) {
    // The text form leaves strings unquoted and puts a comma after each field, the last one
    // included. Enums print their member name, booleans print True, and a whole float such as 20.0
    // prints as 20.
    GameConfig::Common::LocalzationUICfg text("确定", "OK", "確定");
    EXPECT_EQ(text.ToString(), "{ ID:确定,EN:OK,CNT:確定,}");
    GameConfig::Struct::EffetInfo effect(
        GameConfig::Enum::EffectType::MOD_ATTR, 7,
        {GameConfig::Struct::EffetParam(GameConfig::Enum::EffectParamType::VALUE, 0.5f)});
    EXPECT_EQ(effect.ToString(), "{ Type:MOD_ATTR,ID:7,Params:[{ Type:VALUE,Value:0.5,}],}");
    GameConfig::Internal::HeroUpgradeCfg level(3, true, 20.0f);
    EXPECT_EQ(level.ToString(), "{ Level:3,IsMax:True,Exp:20,}");
}

// Loads the root into a fresh table, so rows of an earlier call cannot cause a duplicate key. A
// load that succeeds gives "no error", which makes a comparison with an expected message fail
// readably.
std::string TableError(const Json& root) {
    GameConfig::InHeroUpgrade table;
    engine::Result<void> loaded = table.Load(root);
    return loaded ? "no error" : loaded.Message();
}

TEST(ConfigTable, KeepsFileOrderAndAnswersLookups) {
    GameConfig::InHeroUpgrade table;
    // The keys come as 3, 1, 2, so a list sorted by key would differ from one in file order.
    ASSERT_TRUE(table.Load(Json::parse(R"([{"Level": 3, "IsMax": true, "Exp": 0},
                                           {"Level": 1, "IsMax": false, "Exp": 10},
                                           {"Level": 2, "IsMax": false, "Exp": 20}])")));
    ASSERT_EQ(table.DataList().size(), 3u);
    EXPECT_EQ(table.DataList()[0]->Level, 3);
    EXPECT_EQ(table.DataList()[1]->Level, 1);
    EXPECT_EQ(table.DataMap().size(), 3u);
    EXPECT_EQ(table.Get(2).Exp, 20.0f);
    // Comparing addresses shows that the lookup and the list share one record, with no copy
    // between them.
    EXPECT_EQ(&table[1], table.DataList()[1]);
    // For an unknown key GetOrDefault gives null, while Get and the index operator throw. Callers
    // that cannot be sure of a key need the first.
    EXPECT_EQ(table.GetOrDefault(4), nullptr);
    EXPECT_THROW(table.Get(4), GameConfig::KeyNotFoundError);
    EXPECT_THROW(table[4], GameConfig::KeyNotFoundError);
}

TEST(ConfigTable, RootObjectValuesAreRowsInFileOrder) {
    GameConfig::InHeroUpgrade table;
    // The member names "b" and "a" play no part in the keys, which come from Level. As "b" is
    // written first, Level 9 in front shows that the members were not sorted by name.
    ASSERT_TRUE(table.Load(Json::parse(
        R"({"b": {"Level": 9, "IsMax": true, "Exp": 0}, "a": {"Level": 4, "IsMax": false, "Exp": 1}})")));
    ASSERT_EQ(table.DataList().size(), 2u);
    EXPECT_EQ(table.DataList()[0]->Level, 9);
}

TEST(ConfigTable, BadRowsNameTheRow) {
    // Rows are counted from 0, so the second row with Level 1 is "row 1". The duplicate fails the
    // whole load instead of replacing the earlier row.
    EXPECT_EQ(TableError(Json::parse(
                  R"([{"Level": 1, "IsMax": false, "Exp": 1}, {"Level": 1, "IsMax": true, "Exp": 2}])")),
              "row 1: duplicate key 1");
    EXPECT_EQ(TableError(Json::parse(R"([{"Level": 1, "IsMax": false, "Exp": 1}, 5])")),
              "row 1: expected row object, found number");
    EXPECT_EQ(TableError(Json::parse(R"([{"Level": "1", "IsMax": false, "Exp": 1}])")),
              "row 0, field Level: expected number, found string");
    // A root that is neither an array nor an object has no rows to name, so this message carries
    // no row number.
    EXPECT_EQ(TableError(Json::parse("7")), "expected array of rows, found number");

    // Tables keyed by text refuse duplicates in the same way, and the key appears in the message
    // without quotes.
    GameConfig::LocalzationCommon texts;
    EXPECT_EQ(
        texts.Load(Json::parse(R"([{"ID": "a", "EN": "", "CNT": ""}, {"ID": "a", "EN": "", "CNT": ""}])"))
            .Message(),
        "row 1: duplicate key a");
}

// Serves the shipped files, with some replaced or removed.
class FakeFiles {
public:
    // A name that is absent here reads the shipped file, a name with text reads that text, and a
    // name with nullopt acts as a missing file.
    std::map<std::string, std::optional<std::string>> replaced;

    // The returned reader keeps a pointer to this object, so the object must outlive it. The map
    // is searched on each read, so replacements made after this call count too.
    GameConfig::FileReader Reader() const {
        return [this](const std::string& name) -> engine::Result<std::string> {
            auto found = replaced.find(name);
            if (found == replaced.end()) {
                return GameConfig::ReadTableFile(QUVARDE_TEST_ASSETS, name);
            }
            if (!found->second) {
                return engine::Fail("file not found", engine::ErrorKind::Missing);
            }
            return *found->second;
        };
    }
};

TEST(ConfigRegistry, BuildsEveryTableInLoadOrder) {
    std::vector<std::string> asked;
    // The reader notes each requested name before passing the request on, which makes the load
    // order visible from outside.
    engine::Result<GameConfig::Tables> tables = GameConfig::Tables::Load([&asked](const std::string& name) {
        asked.push_back(name);
        return GameConfig::ReadTableFile(QUVARDE_TEST_ASSETS, name);
    });
    ASSERT_TRUE(tables) << tables.Message();
    ASSERT_EQ(asked.size(), GameConfig::Tables::LoadOrder.size());
    EXPECT_EQ(asked.front(), "inskill");
    // The fixed positions catch a table that is inserted or moved in the middle of the order,
    // which the count and the first name alone would miss.
    EXPECT_EQ(asked[36], "inheroupgrade");
    EXPECT_EQ(asked[47], "localzationmessagetip");
    EXPECT_EQ(asked[48], "tbexternalpropitem");
    EXPECT_FALSE(tables->InSkill().DataList().empty());
}

TEST(ConfigRegistry, MalformedFilesGiveANamedErrorWithTheFile) {
    struct Case {
        std::string file;
        std::optional<std::string> text;
        std::string error;
    };
    // The truncated initem text is 10 characters long, so its error is at column 11, one past the
    // end. In {"rows": 3} the root object is taken as a set of rows, so the 3 becomes row 0. The
    // bracket text passes the limit at the 65th bracket, which is byte 64 counted from 0.
    const std::vector<Case> cases = {
        {"inmonster", std::nullopt, "inmonster.txt: file not found"},
        {"initem", "[{\"ID\": 1,",
         "initem.txt: not valid JSON: parse error at line 1, column 11: syntax error while parsing object "
         "key - "
         "unexpected end of input; expected string literal"},
        {"inmap", "{\"rows\": 3}", "inmap.txt: row 0: expected row object, found number"},
        {"ineffectcure", "[{\"ID\": 1, \"Type\": 1, \"Precent\": 0}]",
         "ineffectcure.txt: row 0, field Value: missing member"},
        {"localzationui", "[{\"ID\": \"a\", \"EN\": \"b\", \"CNT\": 1}]",
         "localzationui.txt: row 0, field CNT: expected string, found number"},
        {"inskill", "",
         "inskill.txt: not valid JSON: parse error at line 1, column 1: syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal"},
        {"inbullet", std::string(100000, '[') + std::string(100000, ']'),
         "inbullet.txt: nested deeper than 64 levels at byte 64"},
    };
    for (const auto& c : cases) {
        // Each case replaces a single file and starts from a new set, so the one message can come
        // only from that file.
        FakeFiles files;
        files.replaced[c.file] = c.text;
        engine::Result<GameConfig::Tables> tables = GameConfig::Tables::Load(files.Reader());
        ASSERT_FALSE(tables) << "no error for " << c.file;
        EXPECT_EQ(tables.Message(), c.error);
    }
}

TEST(ConfigMgr, FailedLoadLogsTheFileOrFolderAndLeavesEmptyTables) {
    engine::log::Capture capture;
    ConfigMgr& manager = ConfigMgr::Instance();
    // This folder exists but holds no Text/ConfigJson, which separates a missing tables folder
    // from a missing assets folder.
    const TempFolder assetsWithoutTables("quvarde-no-tables");
    const std::filesystem::path& noTables = assetsWithoutTables.Path();
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {"/nonexistent-assets", "/nonexistent-assets: the assets folder is missing"},
        {noTables, (noTables / "Text" / "ConfigJson").string() + ": the tables folder is missing"},
    };
    for (const auto& [root, error] : cases) {
        engine::Assets::Instance().SetRoot(root);
        // Active is called again after a failure, so a failed load must not block the next
        // attempt. The tables stay usable meanwhile: a lookup finds nothing instead of crashing.
        manager.Active();
        EXPECT_FALSE(manager.IsLoaded());
        EXPECT_EQ(manager.LoadError(), error);
        EXPECT_EQ(capture.Count(engine::log::Level::Error, error), 1);
        EXPECT_EQ(manager.Tables().InHero().GetOrDefault(1), nullptr);
    }
    // With a folder missing, the load stops at the folder and does not go on to report single
    // files.
    EXPECT_FALSE(capture.Contains("file not found"));

    // With a good root the same manager recovers, and the error of the last attempt is cleared.
    engine::Assets::Instance().SetRoot(QUVARDE_TEST_ASSETS);
    manager.Active();
    EXPECT_TRUE(manager.IsLoaded());
    EXPECT_TRUE(manager.LoadError().empty());
    EXPECT_NE(manager.Tables().InHero().GetOrDefault(1), nullptr);
    manager.Release();
}

} // namespace
