/*
 * Checks merging: SyntheticEquipmentOneClick merges whatever it can, while SyntheticEquipment
 * merges chosen pieces or material props into one base. The base keeps its uid and rises one
 * quality per merge; the materials leave the bag, hand over their slot if worn and pay back what
 * their levels cost. The last test covers the caches that RefreshSynInfoDic fills and
 * ClearSynInfoDic empties.
 */
#include "EquipmentFixture.h"

#include <vector>

using namespace GameModule;

namespace {

class EquipmentMerge : public EquipmentTest {
protected:
    std::vector<int> GiveMany(int count, int id, PropQuality quality = PropQuality::White) {
        std::vector<int> uids;
        for (int i = 0; i < count; ++i)
            uids.push_back(Give(id, quality));
        return uids;
    }
    std::vector<EquipmentStructInfo> Bag() {
        return {Equip().GetEquipmentInfoDic().begin(), Equip().GetEquipmentInfoDic().end()};
    }
};

// Three whites make one green: the first pistol is the base, the second and third are used up, and
// the two left are too few for another merge.
TEST_F(EquipmentMerge, MergeAllOfFiveLeavesTheUnmatchedPieces) {
    const std::vector<int> pistols = GiveMany(5, Items::Pistol);
    ASSERT_EQ(Equip().SyntheticEquipmentOneClick(), ErrorCode::Success);
    EXPECT_EQ(Bag(), (std::vector<EquipmentStructInfo>{{pistols[0], Items::Pistol, 1, PropQuality::Green},
                                                       {pistols[3], Items::Pistol, 1, PropQuality::White},
                                                       {pistols[4], Items::Pistol, 1, PropQuality::White}}));
    EXPECT_EQ(Equip().GetSynHighestQuality(), PropQuality::Green);
    EXPECT_EQ(Stat(DataFieldName::EquipmentSynthetic), 1.0f);
    EXPECT_EQ(seen.back(), (Change{EquipmentChange::ItemCountChange, 0, BackpackType::Weapons}));
}

TEST_F(EquipmentMerge, MergeAllOfNineCascadesToBlue) {
    const std::vector<int> pistols = GiveMany(9, Items::Pistol);
    const int gloves = Give(Items::Gloves, PropQuality::Purple);
    ASSERT_EQ(Equip().SyntheticEquipmentOneClick(), ErrorCode::Success);
    EXPECT_EQ(Bag(), (std::vector<EquipmentStructInfo>{{pistols[0], Items::Pistol, 1, PropQuality::Blue},
                                                       {gloves, Items::Gloves, 1, PropQuality::Purple}}));
    EXPECT_EQ(Equip().GetSynHighestQuality(), PropQuality::Blue);
    // Three merges make greens, and a fourth turns those into the blue.
    EXPECT_EQ(Stat(DataFieldName::EquipmentSynthetic), 4.0f);
    // Stored as quality plus one: the purple gloves have quality 3.
    EXPECT_EQ(Stat(DataFieldName::MaxQualityEquipment), 4.0f);
    // The last pieces involved, latest first, as they were before rising.
    std::vector<int> shown;
    for (const EquipmentStructInfo& item : Equip().GetSynMatList()) {
        shown.push_back(item.UID);
        EXPECT_EQ(item.Quality, PropQuality::White);
    }
    EXPECT_EQ(shown, (std::vector<int>{pistols[6], pistols[3], pistols[0], pistols[8], pistols[7]}));
    // Of the nine pistols granted, just the surviving base is still listed.
    EXPECT_EQ(Equip().GetCacheEquipmentArr(), (std::vector<int>{pistols[0], gloves}));
}

// The worn second pistol is material, so its slot passes to the first, the base. The third was
// raised two levels for 250 gold and 2 drawings, and both come back in full when it is used up.
TEST_F(EquipmentMerge, AWornMaterialHandsItsSlotToTheBaseAndLevelsAreRefunded) {
    const std::vector<int> pistols = GiveMany(3, Items::Pistol);
    Equip().WearEquipment(pistols[1]);
    Hub().AddProp(1001002, 250);
    Hub().AddProp(Items::WeaponDrawing, 2);
    Equip().UpgradeEquipment(pistols[2], 2);
    ASSERT_EQ(Player().GoldCoin().Value(), 0.0f);
    ASSERT_EQ(Equip().SyntheticEquipmentOneClick(), ErrorCode::Success);
    EXPECT_EQ(Equip().GetWearEquipmentDic(),
              (std::map<BackpackType, int>{{BackpackType::Weapons, pistols[0]}}));
    EXPECT_EQ(Player().GoldCoin().Value(), 250.0f);
    EXPECT_EQ(Props(Items::WeaponDrawing), 2);
    EXPECT_EQ(Stat(DataFieldName::WeaponsEquipmentQuality), 2.0f);
}

TEST_F(EquipmentMerge, OneMergeTakesChosenPiecesOrMaterialProps) {
    // Purple bases take one purple piece of the same slot, or its material.
    const int base = Give(Items::Pistol, PropQuality::Purple, 4);
    const int shotgun = Give(Items::Shotgun, PropQuality::Purple, 2);
    Give(Items::Leather, PropQuality::Purple);
    Equip().WearEquipment(shotgun);
    EXPECT_TRUE(EquipmentHelper::Synthesisable(base));
    // The shotgun is worn and at level 2, so this merge both moves the slot to the base and pays
    // back one drawing. The base keeps its own level 4.
    ASSERT_EQ(Equip().SyntheticEquipment(base, {shotgun}, 0, 0), ErrorCode::Success);
    EXPECT_EQ(Piece(base), (EquipmentStructInfo{base, Items::Pistol, 4, PropQuality::Purple1}));
    EXPECT_FALSE(Equip().GetEquipmentInfoDic().Contains(shotgun));
    EXPECT_EQ(Equip().GetWearEquipmentDic().at(BackpackType::Weapons), base);
    EXPECT_EQ(Props(Items::WeaponDrawing), 1);
    EXPECT_EQ(Equip().GetSynHighestQuality(), PropQuality::Purple1);
    EXPECT_EQ(Stat(DataFieldName::WeaponsEquipmentQuality), 5.0f);
    // The event carries the base's quality before it rose, Purple as 3, and shows the shotgun at
    // level 1 because its level was already paid back.
    EXPECT_EQ(
        analytics->Named("Equipment").back().properties.dump(),
        R"({"type":"SyntheticEquipment","mainid":3001001,"Quality":3,"lv":4,"cost":"id:3001002 quality:Purple lv:1"})");

    // Yellow2 bases need three yellow pieces of the slot; material props stand in for missing ones.
    const int yellow2 = Give(Items::Pistol, PropQuality::Yellow2);
    Give(Items::Shotgun, PropQuality::Yellow);
    const int material = EquipmentHelper::GetSynthesisMatID(BackpackType::Weapons, PropQuality::Yellow);
    Hub().AddProp(material, 1);
    // One shotgun and one material make two of the three needed; the next unit completes them.
    EXPECT_FALSE(EquipmentHelper::Synthesisable(yellow2));
    Hub().AddProp(material, 1);
    EXPECT_TRUE(EquipmentHelper::Synthesisable(yellow2));
    EXPECT_EQ(EquipmentHelper::GetMatBackpack(material), BackpackType::Weapons);
}

TEST_F(EquipmentMerge, MergeScreenCachesGiveEveryMaterialUnitItsOwnId) {
    Hub().AddProp(Items::PurpleWeaponMaterial, 12);
    Hub().AddProp(Items::PurpleWeaponMaterial + 1, 2);
    const std::vector<int> pistols = GiveMany(3, Items::Pistol);
    const int leather = Give(Items::Leather);
    const int gloves = Give(Items::Gloves, PropQuality::Green);
    Equip().RefreshSynInfoDic();
    std::map<int, int> units;
    for (const auto& [temp, info] : Equip().GetOneMatInfoDic()) {
        EXPECT_EQ(temp, info.TempUID);
        // Counting entries by item id shows that a stack of twelve became twelve entries, with a
        // temporary id each.
        ++units[info.ID];
    }
    EXPECT_EQ(units,
              (std::map<int, int>{{Items::PurpleWeaponMaterial, 12}, {Items::PurpleWeaponMaterial + 1, 2}}));
    // The pistol has two more to merge with, the leather has none.
    EXPECT_TRUE(Equip().IsSynable(pistols[0]));
    EXPECT_FALSE(Equip().IsSynable(leather));
    // Mergeable first, before every default key.
    EXPECT_EQ(EquipmentHelper::SortEquipmentItem({gloves, pistols[0]}, true, SortType::Synthesisable),
              (std::vector<int>{pistols[0], gloves}));
    EXPECT_EQ(EquipmentHelper::SortEquipmentItem({pistols[0], gloves}, false, SortType::ID),
              (std::vector<int>{gloves, pistols[0]}));
    Equip().ClearSynInfoDic();
    EXPECT_TRUE(Equip().GetOneMatInfoDic().empty());
}

} // namespace
