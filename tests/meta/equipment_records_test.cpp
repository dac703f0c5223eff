/*
 * Checks how equipment is identified, saved, sorted, priced and displayed. The record tests work
 * on plain EquipmentData values: a UID is hashed from a counter and an item ID, and saved JSON
 * must read back equal, with bad entries dropped and named. The lookup tests run on a fixture
 * instead: Give adds a piece to the inventory and returns its UID, Equip() wears it, and
 * EquipmentHelper answers from that state, so pieces have to be given or worn before the question
 * is asked.
 */
#include "EquipmentFixture.h"

#include <string>
#include <vector>

using namespace GameModule;

namespace {

// The literal hashes are fixed on purpose: UIDs are stored in saves, so a hash that gave other
// numbers would no longer match them.
TEST(EquipmentRecords, UidsHashTheCounterAndTheItemId) {
    const std::vector<std::pair<std::string, int>> cases{
        {"1&&100", -795635284}, {"2&&100", -795634261}, {"", 371857150}, {"7", GetStableHashCode("7")}};
    for (const auto& [text, hash] : cases)
        EXPECT_EQ(GetStableHashCode(text), hash) << text;
    int counter = 0;
    // The counter is raised before it is hashed: from 0 the first call hashes "1&&100" and the
    // second "2&&100", which gives the first two values of the table and leaves the counter at 2.
    EXPECT_EQ(NewEquipmentUID(100, counter), -795635284);
    EXPECT_EQ(NewEquipmentUID(100, counter), -795634261);
    EXPECT_EQ(counter, 2);
}

// The expected text fixes the saved format: pieces are keyed by their UID, negative ones included,
// worn slots by the slot's name, and items by their number. Insertion order is kept, so 2002001
// comes before 2001001, and an item with a count of 0 is still written.
TEST(EquipmentRecords, SavedShapeReadsBack) {
    EquipmentData data;
    data.UIDIndex = 2;
    data.EquipmentInfoDic.Insert({-5, Items::Pistol, 3, PropQuality::Blue});
    data.EquipmentInfoDic.Insert({7, Items::Leather, 1, PropQuality::White});
    data.WearEquipmentDic[BackpackType::Weapons] = -5;
    data.EquipmentPropDic.Set(Items::WeaponDrawing, 4);
    data.EquipmentPropDic.Set(Items::Key, 0);
    const RecordJson json = ToJson(data);
    EXPECT_EQ(json.dump(),
              R"({"UIDIndex":2,"EquipmentInfoDic":{"-5":{"UID":-5,"ID":3001001,"Level":3,"Quality":2},)"
              R"("7":{"UID":7,"ID":3002001,"Level":1,"Quality":0}},"WearEquipmentDic":{"Weapons":-5},)"
              R"("EquipmentPropDic":{"2002001":4,"2001001":0}})");
    EquipmentData read;
    BadFields bad;
    ASSERT_TRUE(FromJson(json, read, bad));
    EXPECT_TRUE(bad.empty());
    EXPECT_EQ(read, data);
}

// A bad entry costs only itself: FromJson still returns true, puts the entry's dotted path in bad,
// and loads the others.
TEST(EquipmentRecords, OddEntriesAreLeftOutAndNamedTheRestIsKept) {
    struct Case {
        std::string text;
        // Paths expected in bad, in the order they are reported; an empty list means that the text
        // loads without complaint.
        std::vector<std::string> bad;
    };
    // A valid piece placed in each case, so that the loop can check that it survives whatever
    // stands beside it.
    const std::string pistol = R"("1":{"UID":1,"ID":3001001,"Level":1,"Quality":0})";
    // In order: UID 1 is a pistol and so no Clothes, and UID 9 does not exist; key 3 disagrees
    // with its UID 2; quality 11 is refused; level 0 is tolerated; Drawing is not accepted as a
    // worn slot; a key that is no number and a negative count are dropped while "6":2 stays; and
    // fields of the wrong JSON type are named whole.
    const std::vector<Case> cases{
        {R"({"EquipmentInfoDic":{)" + pistol + R"(},"WearEquipmentDic":{"Weapons":1,"Clothes":1,"Belt":9}})",
         {"WearEquipmentDic.Clothes", "WearEquipmentDic.Belt"}},
        {R"({"EquipmentInfoDic":{)" + pistol + R"(,"3":{"UID":2,"ID":3001001,"Level":1,"Quality":0}}})",
         {"EquipmentInfoDic.3"}},
        {R"({"EquipmentInfoDic":{)" + pistol + R"(,"2":{"UID":2,"ID":3001001,"Level":1,"Quality":11}}})",
         {"EquipmentInfoDic.2"}},
        // A level below 1 is read as 1: the piece is kept.
        {R"({"EquipmentInfoDic":{)" + pistol + R"(,"2":{"UID":2,"ID":3001001,"Level":0,"Quality":0}}})", {}},
        {R"({"EquipmentInfoDic":{)" + pistol + R"(},"WearEquipmentDic":{"Drawing":1}})",
         {"WearEquipmentDic.Drawing"}},
        {R"({"EquipmentInfoDic":{)" + pistol + R"(},"EquipmentPropDic":{"x":1,"5":-1,"6":2}})",
         {"EquipmentPropDic.x", "EquipmentPropDic.5"}},
        {R"({"EquipmentInfoDic":{)" + pistol + R"(},"UIDIndex":"3","WearEquipmentDic":[]})",
         {"UIDIndex", "WearEquipmentDic"}},
    };
    for (const Case& c : cases) {
        EquipmentData read;
        BadFields bad;
        ASSERT_TRUE(FromJson(RecordJson::parse(c.text), read, bad)) << c.text;
        EXPECT_EQ(bad, c.bad) << c.text;
        EXPECT_TRUE(read.EquipmentInfoDic.Contains(1)) << c.text;
        // Only the first case has a valid worn entry, the pistol under Weapons; the others must
        // end with none.
        EXPECT_LE(read.WearEquipmentDic.size(), 1u) << c.text;
    }
    EquipmentData read;
    BadFields bad;
    // A root that is not an object is the one input here that fails the whole read instead of
    // being reported by field.
    EXPECT_FALSE(FromJson(RecordJson::array(), read, bad));
}

class EquipmentLookupTest : public EquipmentTest {};

// The pieces differ in one property at a time, so each expected order shows which key decides. The
// three blue level 5 pieces stay in the order shotgun, pistol, leather in all four cases, which
// fixes the tie-break.
TEST_F(EquipmentLookupTest, SortingComparesKeysInTheirOrder) {
    const int judge = Give(Items::Judge);
    const int pistol2 = Give(Items::Pistol, PropQuality::Blue, 2);
    const int pistol5 = Give(Items::Pistol, PropQuality::Blue, 5);
    const int leather5 = Give(Items::Leather, PropQuality::Blue, 5);
    const int gloves = Give(Items::Gloves, PropQuality::Purple);
    const int shotgun5 = Give(Items::Shotgun, PropQuality::Blue, 5);
    const std::vector<int> all = EquipmentHelper::GetEquipmentItemArray(false);
    struct Case {
        bool appoint;
        SortType type;
        std::vector<int> order;
    };
    // Quality puts the purple gloves first and the white judge last. Level puts the level 5 pieces
    // first, then pistol2. There the judge still precedes the gloves despite its lower quality, so
    // quality is not what breaks that tie.
    const std::vector<Case> cases{
        {false, SortType::ID, {judge, gloves, shotgun5, pistol5, leather5, pistol2}},
        {true, SortType::EquipmetnS, {judge, gloves, shotgun5, pistol5, leather5, pistol2}},
        {true, SortType::Quality, {gloves, shotgun5, pistol5, leather5, pistol2, judge}},
        {true, SortType::Level, {shotgun5, pistol5, leather5, pistol2, judge, gloves}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EquipmentHelper::SortEquipmentItem(all, c.appoint, c.type), c.order)
            << static_cast<int>(c.type);
}

// The cost covers the steps from the first level up to the second, so equal levels cost nothing.
// From 1 to 3 two steps are paid, 100 + 150 = 250 gold and two drawings. The slot decides which
// drawing is asked for.
TEST_F(EquipmentLookupTest, UpgradeCostSumsTheRowsOfTheSlot) {
    EXPECT_EQ(EquipmentHelper::GetUpgradeMaterial(BackpackType::Weapons, 5, 5), EquipmentUpMat{});
    EXPECT_EQ(EquipmentHelper::GetUpgradeMaterial(BackpackType::Weapons, 1, 3),
              (EquipmentUpMat{250.0f, {{Items::WeaponDrawing, 2}}}));
    EXPECT_EQ(EquipmentHelper::GetUpgradeMaterial(BackpackType::Clothes, 4, 6),
              (EquipmentUpMat{550.0f, {{Items::ClothesDrawing, 3}}}));
}

// Gold is passed as an argument but drawings are read from the inventory. With 250 gold, the steps
// of 100 and 150 use it up exactly and reach level 3; the next 200 would bring the sum to 450.
TEST_F(EquipmentLookupTest, AffordableLevelStopsAtGoldDrawingsOrTheCap) {
    struct Case {
        int level;
        float gold;
        int drawings;
        int reached;
    };
    const std::vector<Case> cases{
        {10, 1e9f, 100, 10}, // at the white cap
        {1, 99.0f, 100, 1},  // not even the first step's gold
        {1, 1e9f, 0, 1},     // no drawing
        {1, 100.0f, 1, 2},   // exactly one step
        {1, 250.0f, 5, 3},   // the third step's 200 gold is over the sum
        {1, 1e9f, 100, 10},  // everything: the cap
    };
    for (const Case& c : cases) {
        // Spends whatever the previous case left, so that the count equals c.drawings and does not
        // add up across the cases.
        Hub().CostProp(Items::WeaponDrawing, Props(Items::WeaponDrawing), ChangeReason::Normal);
        Hub().AddProp(Items::WeaponDrawing, c.drawings);
        ASSERT_EQ(Props(Items::WeaponDrawing), c.drawings);
        EXPECT_EQ(
            EquipmentHelper::GetUpgradeableLevel(BackpackType::Weapons, PropQuality::White, c.level, c.gold),
            c.reached)
            << c.level << " " << c.gold << " " << c.drawings;
    }
}

// With no weapon worn the answer is 1. Otherwise it is the item ID times 100 plus an offset for
// the quality: 3001001 becomes 300100100 for Blue, and 3 or 10 is added for Purple2 or Red.
TEST_F(EquipmentLookupTest, WornWeaponGivesTheBattleWeapon) {
    EXPECT_EQ(EquipmentHelper::GetInSideWeaponsID(), 1);
    const std::vector<std::pair<PropQuality, int>> cases{
        {PropQuality::Blue, 300100100}, {PropQuality::Purple2, 300100103}, {PropQuality::Red, 300100110}};
    for (const auto& [quality, weapon] : cases) {
        // Each pass wears a new pistol over the last one, so wearing into an occupied slot has to
        // succeed too.
        ASSERT_EQ(Equip().WearEquipment(Give(Items::Pistol, quality)), ErrorCode::Success);
        EXPECT_EQ(EquipmentHelper::GetInSideWeaponsID(), weapon) << static_cast<int>(quality);
    }
}

TEST_F(EquipmentLookupTest, FewestOwnedSlotsCountOnlyTheAskedQualities) {
    const int ids[] = {Items::Pistol, Items::Leather, 3003001, 3004001, Items::Gloves, 3006001};
    const int counts[] = {5, 3, 4, 3, 6, 7};
    for (int slot = 0; slot < 6; ++slot)
        for (int i = 0; i < counts[slot]; ++i)
            Give(ids[slot]);
    // Were this green piece counted, Clothes would have 4 and Belt alone would be the lowest with
    // 3.
    Give(Items::Leather, PropQuality::Green);
    EXPECT_EQ(EquipmentHelper::GetLeastEquipmentType({PropQuality::White}),
              (std::vector<BackpackType>{BackpackType::Clothes, BackpackType::Belt}));
    // No red piece is owned, so all six slots tie at zero and all are returned.
    EXPECT_EQ(EquipmentHelper::GetLeastEquipmentType({PropQuality::Red}).size(), 6u);
}

TEST_F(EquipmentLookupTest, WearTagAndIcons) {
    // An empty slot shows the tag even for White. Once a blue pistol is worn, equal quality no
    // longer does and only a better one shows it.
    EXPECT_TRUE(EquipmentHelper::ShowWearTag(BackpackType::Weapons, PropQuality::White));
    Equip().WearEquipment(Give(Items::Pistol, PropQuality::Blue));
    EXPECT_FALSE(EquipmentHelper::ShowWearTag(BackpackType::Weapons, PropQuality::Blue));
    EXPECT_TRUE(EquipmentHelper::ShowWearTag(BackpackType::Weapons, PropQuality::Purple));
    // The pistol's icon is its ID times 10, plus 1 for Yellow, while a drawing keeps its own ID
    // whatever the quality.
    EXPECT_EQ(EquipmentHelper::GetIconID(Items::Pistol, PropQuality::Blue), 30010010);
    EXPECT_EQ(EquipmentHelper::GetIconID(Items::Pistol, PropQuality::Yellow), 30010011);
    EXPECT_EQ(EquipmentHelper::GetIconID(Items::WeaponDrawing, PropQuality::Red), Items::WeaponDrawing);
    EXPECT_EQ(EquipmentHelper::GetMarkerID(BackpackType::Glove), "Marker4");
    EXPECT_EQ(EquipmentHelper::GetShowEntryStr(false, "x"), "<color=#383A3F>x</color>");
}

} // namespace
