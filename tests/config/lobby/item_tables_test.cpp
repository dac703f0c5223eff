/*
 * Pins what the item tables promise to the rest of the program: enum numbers and names, record
 * type ids and text form, key handling, and the wording of load errors. Error cases take a shipped
 * row, damage one member and compare the whole message, so the path and wording are part of the
 * contract. The last test ties ids written as literals in code to the shipped rows, which a change
 * on either side can break.
 */
#include "LobbyFixture.h"
#include "config/lobby/EquipmentLookup.h"
#include "config/lobby/ItemTables.h"

#include <gtest/gtest.h>

namespace {

using namespace LobbyTest;
using GameConfig::Enum::BackpackType;
using GameConfig::Enum::DataFieldName;
using GameConfig::Enum::PropQuality;
using GameConfig::Enum::PropType;

// Table rows store these enums as plain numbers, so renumbering one would silently change the
// meaning of existing data. Spellings such as Shose come back from EnumName and have to stay as
// they are.
TEST(ItemTables, EnumerationsKeepTheirNamesAndValues) {
    EXPECT_EQ(static_cast<int>(PropQuality::Red), 10);
    EXPECT_EQ(EnumName(PropQuality::Purple2), "Purple2");
    EXPECT_EQ(static_cast<int>(BackpackType::Shose), 5);
    EXPECT_EQ(EnumName(BackpackType::Material), "Material");
    EXPECT_EQ(static_cast<int>(PropType::EquipmentS), 3);
    EXPECT_EQ(static_cast<int>(DataFieldName::GetEnegry), 15);
    EXPECT_EQ(static_cast<int>(DataFieldName::ActivityTaskPoint), 49);
    EXPECT_EQ(EnumName(DataFieldName::ShoseEquipmentQuality), "ShoseEquipmentQuality");
}

TEST(ItemTables, RecordsNameTheirTypeAndFields) {
    EXPECT_EQ(GameConfig::Struct::PropInfo::TypeID, GameConfig::TypeIdOf("Struct.PropInfo"));
    EXPECT_EQ(GameConfig::External::PropItem::TypeID, GameConfig::TypeIdOf("External.PropItem"));
    GameConfig::Struct::EquipmentGetParam piece(3001001, 2, PropQuality::Purple);
    // The text form writes enums by name and puts a comma after the last field too.
    EXPECT_EQ(piece.ToString(), "{ ID:3001001,Level:2,Quality:Purple,}");
    GameConfig::Struct::PropInfo reward(1001002, 50);
    EXPECT_EQ(reward.ToString(), "{ PropID:1001002,Count:50,}");
}

// Rows are found by position but listed in file order: Glove comes first in the list although its
// number, 4, is higher than that of the row after it.
TEST(ItemTables, PositionStatisticsAreKeyedByPosition) {
    Json rows = Json::array({{{"Backpack", 4}, {"LevelName", 29}, {"QualityName", 35}},
                             {{"Backpack", 0}, {"LevelName", 25}, {"QualityName", 31}}});
    auto tables = TablesWith({{"tbexternaldatafieldbackpack", rows}});
    const auto& table = tables->TbExternalDataFieldBackPack();
    EXPECT_EQ(table.Get(BackpackType::Glove).LevelName, DataFieldName::GloveEquipmentLevel);
    EXPECT_EQ(table.DataList().front()->Backpack, BackpackType::Glove);
    EXPECT_EQ(table.GetOrDefault(BackpackType::Belt), nullptr);
    // Repeats the key of row 0. Rows are counted from 0 in messages, so this third row is reported
    // as row 2, with the key given by its enum name.
    rows.push_back({{"Backpack", 4}, {"LevelName", 1}, {"QualityName", 2}});
    auto twice = LoadTablesWith({{"tbexternaldatafieldbackpack", rows}});
    ASSERT_FALSE(twice) << "a second row of one position loaded";
    EXPECT_EQ(twice.Message(), "tbexternaldatafieldbackpack.txt: row 2: duplicate key Glove");
}

TEST(ItemTables, MalformedRowsGiveNamedErrors) {
    Json item = ShippedRow("tbexternalpropitem");
    item.erase("BgSource");
    EXPECT_EQ(ReadError<GameConfig::External::PropItem>(item), "BgSource: missing member");
    item = ShippedRow("tbexternalpropitem");
    item["PropType"] = "Currency";
    EXPECT_EQ(ReadError<GameConfig::External::PropItem>(item), "PropType: expected number, found string");
    Json pack = ShippedRow("tbexternalrandomprop");
    // A fraction is refused rather than rounded, and the message leads through the array index to
    // the member. When the element itself has the wrong kind, as below, the path stops at the
    // index.
    pack["PropWeight"][1]["Weight"] = 2.5;
    EXPECT_EQ(ReadError<GameConfig::External::RandomProp>(pack),
              "PropWeight[1].Weight: integer expected, found 2.5");
    pack["PropWeight"][1] = Json::array();
    EXPECT_EQ(ReadError<GameConfig::External::RandomProp>(pack),
              "PropWeight[1]: expected object, found array");
}

TEST(ItemTables, ShippedItemsHoldTheIdsTheCodeNames) {
    auto tables = TablesWith();
    const auto& items = tables->TbExternalPropItem();
    for (int id : {1001001, 1001002, 1001003, 1001004, 1001005, 1001006, 1001007}) {
        ASSERT_NE(items.GetOrDefault(id), nullptr) << id;
        EXPECT_FALSE(GameConfig::IsEquipmentType(items.Get(id).PropType)) << id;
    }
    // For these ids only presence is checked; their item type is left open.
    for (int id : {2001001, 2006001, 2006002, 2006003}) {
        EXPECT_NE(items.GetOrDefault(id), nullptr) << id;
    }
    // Task points feed statistics instead of being stored.
    EXPECT_EQ(tables->TbExternalDataFieldProp().Get(2006001).FieldName, DataFieldName::DailyTaskPoint);
    EXPECT_EQ(tables->TbExternalDataFieldProp().Get(2006003).FieldName, DataFieldName::SevenDayPointCollect);
    // Level and quality statistics run parallel to the positions, so position 4 uses fields 29 and
    // 35. Inserting an enum value inside either run would break the mapping.
    for (int slot = 0; slot < 6; ++slot) {
        const auto& row = tables->TbExternalDataFieldBackPack().Get(static_cast<BackpackType>(slot));
        EXPECT_EQ(static_cast<int>(row.LevelName), 25 + slot);
        EXPECT_EQ(static_cast<int>(row.QualityName), 31 + slot);
    }
}

} // namespace
