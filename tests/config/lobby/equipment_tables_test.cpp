/*
 * Exercises the equipment lookups of GameConfig on two kinds of input: small hand-written rows
 * that replace single tables, and the table set TablesWith() builds when given no replacements.
 * The hand-written rows pin exact arithmetic and threshold rules, while the full set is mostly
 * compared with its own rows, so that ordinary balance edits need no change here. Lookups that
 * find nothing answer with zero stats, a null pointer, an empty optional, 0 or the item's own id,
 * depending on the function, and callers have to tell these apart.
 */
#include "LobbyFixture.h"
#include "config/lobby/EquipmentLookup.h"
#include "config/lobby/EquipmentTables.h"
#include "config/lobby/ItemTables.h"

#include <gtest/gtest.h>

namespace {

using namespace LobbyTest;
using GameConfig::Enum::BackpackType;
using GameConfig::Enum::PropQuality;
using GameConfig::Enum::PropType;

// The attribute rows below match only while the item table lists the pistol as a Weapons piece of
// type Equipment, because a piece's type and position come from that table and not from the test.
constexpr int kPistol = 3001001;
constexpr int kGloves = 3005001;

// Both damage values are fixed at 0, so a test can tell by hp alone which row was used. The id is
// only a row number here; type, position and quality together form the key.
Json AttributeRow(int id, PropType type, BackpackType slot, PropQuality quality, float baseHp,
                  float upgradeHp) {
    return {
        {"ID", id},
        {"Key", {{"PropType", type}, {"BackpackType", slot}, {"Quality", quality}}},
        {"Config", {{"BaseHP", baseHp}, {"BaseDamage", 0}, {"UpgradeHP", upgradeHp}, {"UpgradeDamage", 0}}}};
}

// Level 5 on the first row gives 10 + 2 * 5 = 20, so the upgrade value counts once per level, the
// first level included. Picking the second row of the same key would give 99 + 9 * 5 = 144, and
// ignoring the type could give 50 + 5 * 5 = 75.
TEST(EquipmentTables, StatsComeFromTheFirstAttributeRowOfTheKey) {
    auto tables = TablesWith(
        {{"tbequipmentattribute",
          Json::array(
              {AttributeRow(1, PropType::Equipment, BackpackType::Weapons, PropQuality::Blue, 10, 2),
               AttributeRow(2, PropType::Equipment, BackpackType::Weapons, PropQuality::Blue, 99, 9),
               AttributeRow(3, PropType::EquipmentS, BackpackType::Weapons, PropQuality::Blue, 50, 5)})}});
    auto stats = GameConfig::GetEquipmentStats(*tables, kPistol, 5, PropQuality::Blue);
    EXPECT_FLOAT_EQ(stats.hp, 20.0f);
    EXPECT_FLOAT_EQ(stats.damage, 0.0f);
    // A quality without a row and an item id without an entry both yield zeroed stats instead of
    // an error.
    auto missing = GameConfig::GetEquipmentStats(*tables, kPistol, 5, PropQuality::Red);
    EXPECT_EQ(missing.hp, 0.0f);
    EXPECT_TRUE(missing.entries.empty());
    EXPECT_EQ(GameConfig::GetEquipmentStats(*tables, 42, 1, PropQuality::Blue).hp, 0.0f);
}

// Icons use the last threshold that is not above the piece's quality: with thresholds 0, 3 and 10,
// Yellow2 still takes the icon of 3 and only Red, which is 10, reaches the last one. Entries
// accumulate instead, so a Purple piece keeps those of both 1 and 3.
TEST(EquipmentTables, EntriesAndIconsFollowTheQualityThresholds) {
    Json info = Json::array({{{"ID", kPistol},
                              {"Name", "手枪"},
                              {"EntryGroupID", 7},
                              {"PropIconArray", Json::array({{{"Quality", 0}, {"IconID", 100}},
                                                             {{"Quality", 3}, {"IconID", 101}},
                                                             {{"Quality", 10}, {"IconID", 102}}})}}});
    Json skills = Json::array({{{"ID", 7},
                                {"BackpackType", 0},
                                {"EntryArray", Json::array({{{"Quality", 1}, {"Entry", 10001}},
                                                            {{"Quality", 2}, {"Entry", 0}},
                                                            {{"Quality", 3}, {"Entry", 10002}},
                                                            {{"Quality", 6}, {"Entry", 10101}}})}}});
    auto tables = TablesWith({{"tbequipmentiteminfo", info},
                              {"tbequipmentskill", skills},
                              {"tbequipmentweaponaction", Json::array()}});
    EXPECT_EQ(GameConfig::GetEquipmentIcon(*tables, kPistol, PropQuality::Green), 100);
    EXPECT_EQ(GameConfig::GetEquipmentIcon(*tables, kPistol, PropQuality::Yellow2), 101);
    EXPECT_EQ(GameConfig::GetEquipmentIcon(*tables, kPistol, PropQuality::Red), 102);
    // An item without an info row falls back to its own id as the icon id.
    EXPECT_EQ(GameConfig::GetEquipmentIcon(*tables, 2002001, PropQuality::Red), 2002001);
    // The row at quality 2 has entry 0, which means no entry and is left out of the list. The one
    // at quality 6 lies above Purple.
    EXPECT_EQ(GameConfig::GetEquipmentStats(*tables, kPistol, 1, PropQuality::Purple).entries,
              (std::vector<std::int32_t>{10001, 10002}));
    EXPECT_TRUE(GameConfig::GetEquipmentStats(*tables, kPistol, 1, PropQuality::White).entries.empty());
    EXPECT_EQ(GameConfig::GetWeaponAction(*tables, kPistol), nullptr);
}

// Row N holds the price of going from level N to N + 1, so raising a piece from 3 to 5 adds rows 3
// and 4 and leaves row 5 out.
TEST(EquipmentTables, UpgradeCostsSumTheRowsOfThePosition) {
    auto tables = TablesWith();
    const auto& rows = tables->TbEquipmentUpgradeMaterial();
    auto weapon = GameConfig::GetUpgradeCost(*tables, BackpackType::Weapons, 3, 5);
    ASSERT_TRUE(weapon.has_value());
    EXPECT_FLOAT_EQ(weapon->gold, rows.Get(3).GoldCoin + rows.Get(4).GoldCoin);
    // DrawingArray is indexed by position: element 0 serves weapons and element 4 gloves. Costs
    // are collected per PropID, which is why the counts of two rows end up under one key.
    int drawing = rows.Get(3).DrawingArray[0].PropID;
    EXPECT_EQ(weapon->drawings.at(drawing),
              rows.Get(3).DrawingArray[0].Count + rows.Get(4).DrawingArray[0].Count);
    auto glove = GameConfig::GetUpgradeCost(*tables, BackpackType::Glove, 3, 4);
    ASSERT_TRUE(glove.has_value());
    EXPECT_EQ(glove->drawings.begin()->first, rows.Get(3).DrawingArray[4].PropID);
    // An upgrade to the current level is valid and costs nothing, unlike an impossible one, which
    // gives no value at all.
    EXPECT_TRUE(GameConfig::GetUpgradeCost(*tables, BackpackType::Glove, 4, 4)->drawings.empty());
    // With rows numbered from 1, the last row leads to level size + 1. Asking for one level more
    // needs a row that does not exist, and no partial sum is returned.
    int top = static_cast<int>(rows.DataList().size()) + 1;
    EXPECT_FALSE(GameConfig::GetUpgradeCost(*tables, BackpackType::Glove, 1, top + 1).has_value());
    EXPECT_FALSE(GameConfig::GetUpgradeCost(*tables, BackpackType::Material, 1, 2).has_value());
}

// Merge rules are stored under the quality they produce, so asking for Blue returns the Purple
// row, and Red, the highest quality, has none.
TEST(EquipmentTables, MergeAndDowngradeRulesAreFoundByQuality) {
    auto tables = TablesWith();
    const auto* rule = GameConfig::GetMergeRule(*tables, PropQuality::Blue);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->Quality, PropQuality::Purple);
    EXPECT_EQ(GameConfig::GetMergeRule(*tables, PropQuality::Red), nullptr);
    EXPECT_FALSE(GameConfig::GetQualityRule(*tables, PropQuality::White)->Decompose);
    const auto* purple1 = GameConfig::GetQualityRule(*tables, PropQuality::Purple1);
    ASSERT_TRUE(purple1->Decompose);
    // DecQuality names the quality of the material gained by decomposing. The material found for a
    // position must lead back to the same position, so both lookups have to change together.
    int material = GameConfig::GetMaterialItem(*tables, BackpackType::Glove, purple1->DecQuality);
    EXPECT_EQ(tables->TbExternalPropItem().Get(material).BackpackType, BackpackType::Material);
    EXPECT_EQ(GameConfig::GetMaterialPosition(*tables, material), BackpackType::Glove);
    EXPECT_EQ(GameConfig::GetMaterialItem(*tables, BackpackType::Glove, PropQuality::Green), 0);
    // An id that is not a material also answers Weapons, so the result means something only for
    // material items.
    EXPECT_EQ(GameConfig::GetMaterialPosition(*tables, kGloves), BackpackType::Weapons);
    EXPECT_EQ(GameConfig::GetUpperLevel(*tables, PropQuality::White),
              tables->TbEquipmentUpperLevel().DataList().front()->Upper);
    EXPECT_EQ(GameConfig::GetQualityShow(*tables, PropQuality::Red)->Quality, PropQuality::Red);
}

// The battle id is the item id times 100 plus a tier: 3001001 becomes 300100100 for Blue, plus 3
// from Purple to Yellow3, plus 10 for Red.
TEST(EquipmentTables, WornWeaponsPickTheirBattleTier) {
    EXPECT_EQ(GameConfig::BattleWeaponId(kPistol, PropQuality::Blue), 300100100);
    EXPECT_EQ(GameConfig::BattleWeaponId(kPistol, PropQuality::Purple), 300100103);
    EXPECT_EQ(GameConfig::BattleWeaponId(kPistol, PropQuality::Yellow3), 300100103);
    EXPECT_EQ(GameConfig::BattleWeaponId(kPistol, PropQuality::Red), 300100110);
    // 30000000 * 100 exceeds the largest 32-bit signed integer, so the result is empty instead of
    // a wrapped id.
    EXPECT_EQ(GameConfig::BattleWeaponId(30000000, PropQuality::Red), std::nullopt);
}

// Every position and quality a piece can have is served by the shipped rows.
TEST(EquipmentTables, ShippedDataCoversEveryPositionAndQuality) {
    auto tables = TablesWith();
    std::set<std::pair<PropType, BackpackType>> kinds;
    for (const auto* item : tables->TbExternalPropItem().DataList()) {
        if (!GameConfig::IsEquipmentType(item->PropType)) {
            continue;
        }
        // The set collapses items that share a type and position, so the 12 expected below counts
        // combinations, not items.
        kinds.insert({item->PropType, item->BackpackType});
        for (int q = 0; q <= 10; ++q) {
            auto stats = GameConfig::GetEquipmentStats(*tables, item->ID, 1, static_cast<PropQuality>(q));
            // Hp and damage are added because a piece may grant just one of them; only a piece
            // granting neither fails.
            EXPECT_GT(stats.hp + stats.damage, 0.0f) << item->ID << " quality " << q;
        }
        if (item->BackpackType == BackpackType::Weapons) {
            EXPECT_NE(GameConfig::GetWeaponAction(*tables, item->ID), nullptr) << item->ID;
        }
    }
    EXPECT_EQ(kinds.size(), 12u);
    for (int q = 0; q <= 10; ++q) {
        auto quality = static_cast<PropQuality>(q);
        EXPECT_GT(GameConfig::GetUpperLevel(*tables, quality), 0);
        EXPECT_NE(GameConfig::GetQualityShow(*tables, quality), nullptr);
        EXPECT_NE(GameConfig::GetQualityRule(*tables, quality), nullptr);
    }
}

} // namespace
