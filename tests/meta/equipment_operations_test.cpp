/*
 * Exercises the equipment module one operation at a time: granting, wearing, upgrading, breaking
 * down, spending and unpacking. Requests go in through Hub or Equip, and their effects are read
 * back from the bag, slots, props, statistics, analytics and the change events gathered in seen.
 * Refused requests return an ErrorCode and are expected to leave the equipment alone, apart from
 * breaking down a levelled piece. Saved data shows up in the store after RunFrame, and StartWith
 * begins a new run from such a record.
 */
#include "EquipmentFixture.h"

#include "config/lobby/ItemTables.h"
#include "engine/core/Log.h"
#include "shell/GameDefine.h"
#include "shell/math/MathHelper.h"

#include <map>
#include <string>
#include <vector>

using namespace GameModule;

namespace {

class EquipmentOperations : public EquipmentTest {
protected:
    // A next run that starts from `record` as the saved equipment.
    void StartWith(const std::string& record) {
        changes.Reset();
        Restart();
        // The record has to go into the store after Restart and before SetUp, so that the new run
        // finds it when the module is set up.
        store.SetString("ModuleData_EquipmentModule", record);
        SetUp();
    }
    // Repeats the uid rule of the module, a hash of counter, two ampersands and item id; the first
    // grant uses counter 1.
    static int Uid(int counter, int id) {
        return GetStableHashCode(std::to_string(counter) + "&&" + std::to_string(id));
    }
};

TEST_F(EquipmentOperations, GrantsGiveEachPieceItsOwnUidAndOneEvent) {
    Hub().AddProp(Items::Pistol, 1);
    Hub().AddProp(Items::Pistol, 1, PropQuality::Purple, ChangeReason::DrawCard);
    EXPECT_EQ(EquipmentHelper::GetEquipmentItemArray(false),
              (std::vector<int>{Uid(1, Items::Pistol), Uid(2, Items::Pistol)}));
    EXPECT_EQ(seen, (std::vector<Change>{
                        {EquipmentChange::ItemCountChange, Items::Pistol, BackpackType::Weapons},
                        {EquipmentChange::ItemCountChange, Items::Pistol, BackpackType::Weapons}}));
    const auto tracked = analytics->Named("Equipment");
    ASSERT_EQ(tracked.size(), 2u);
    EXPECT_EQ(tracked[1].properties.dump(),
              R"({"type":"AddEquipment","id":3001001,"quality":"Purple","reason":"DrawCard"})");
    EXPECT_EQ(Stat(DataFieldName::MaxQualityEquipment), 4.0f);
    // Of the two grants, the purple one alone counts as excellent.
    EXPECT_EQ(Stat(DataFieldName::ExcellentEquipmentGet), 1.0f);
    // Granted pieces are cached by reason, and the current reason, Normal at first, chooses the
    // list that is read.
    EXPECT_EQ(Equip().GetCacheEquipmentArr(), (std::vector<int>{Uid(1, Items::Pistol)}));
    Equip().SetCurReason(ChangeReason::DrawCard);
    EXPECT_EQ(Equip().GetCacheEquipmentArr(), (std::vector<int>{Uid(2, Items::Pistol)}));
    // Clears the list of the current reason and goes back to Normal, whose list is still there;
    // the DrawCard list is then found empty.
    Equip().ClearCacheInfo();
    EXPECT_EQ(Equip().GetCacheEquipmentArr(), (std::vector<int>{Uid(1, Items::Pistol)}));
    Equip().SetCurReason(ChangeReason::DrawCard);
    EXPECT_TRUE(Equip().GetCacheEquipmentArr().empty());

    // Three of an equipment id are three pieces.
    Hub().AddProp(Items::Gloves, 3);
    EXPECT_EQ(Equip().GetEquipmentInfoDic().size(), 5u);
}

TEST_F(EquipmentOperations, ATakenUidMovesTheCounterOnAndLosesNothing) {
    const int taken = Uid(1, Items::Pistol);
    // The saved counter is 0 while its first uid already belongs to a leather piece. The grant
    // must pass over that uid to counter 2, or the old piece would be overwritten.
    StartWith(R"({"UIDIndex":0,"EquipmentInfoDic":{")" + std::to_string(taken) + R"(":{"UID":)" +
              std::to_string(taken) + R"(,"ID":3002001,"Level":4,"Quality":2}}})");
    Hub().AddProp(Items::Pistol, 1);
    EXPECT_EQ(EquipmentHelper::GetEquipmentItemArray(false),
              (std::vector<int>{taken, Uid(2, Items::Pistol)}));
    EXPECT_EQ(Piece(taken).ID, Items::Leather);
    EXPECT_EQ(Equip().UIDIndex(), 2);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(analytics->Named("Equipment").size(), 1u);
}

// UIDIndex is not a number here, so it is read as 0 while the bag still loads. One grant then has
// to walk past 100 taken uids to reach counter 101, with one event at the end.
TEST_F(EquipmentOperations, ACounterReadLowStepsPastEveryOwnedPiece) {
    RecordJson bag = RecordJson::object();
    for (int counter = 1; counter <= 100; ++counter) {
        const int uid = Uid(counter, Items::Pistol);
        bag[std::to_string(uid)] = {{"UID", uid}, {"ID", Items::Pistol}, {"Level", 1}, {"Quality", 0}};
    }
    StartWith(RecordJson{{"UIDIndex", "lost"}, {"EquipmentInfoDic", bag}}.dump());
    EXPECT_EQ(Equip().UIDIndex(), 0);
    Hub().AddProp(Items::Pistol, 1);
    EXPECT_EQ(Equip().GetEquipmentInfoDic().size(), 101u);
    EXPECT_TRUE(Equip().GetEquipmentInfoDic().Contains(Uid(101, Items::Pistol)));
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(EquipmentOperations, PropsCountUpAndSayWhetherTheyAreNew) {
    int redStates = 0;
    const engine::Subscription red = engine::EventBus::Instance().Subscribe(
        GameDefine::EventDefine::Get().UpdateRedStateEvent, [&] { ++redStates; });
    Hub().AddProp(Items::WeaponDrawing, 2);
    Hub().AddProp(Items::WeaponDrawing, 3, PropQuality::White, ChangeReason::Settle);
    EXPECT_EQ(Props(Items::WeaponDrawing), 5);
    // The first grant of a prop is told as ItemCountChange, the later one as AttributeChange.
    EXPECT_EQ(seen, (std::vector<Change>{
                        {EquipmentChange::ItemCountChange, Items::WeaponDrawing, BackpackType::Drawing},
                        {EquipmentChange::AttributeChange, Items::WeaponDrawing, BackpackType::Drawing}}));
    EXPECT_EQ(redStates, 2);
    EXPECT_TRUE(Hub().EnoughProp(Items::WeaponDrawing, 5));
    EXPECT_FALSE(Hub().EnoughProp(Items::WeaponDrawing, 6));
    EXPECT_FALSE(Hub().EnoughProp(Items::Key, 1));

    // Spending is saved and announced.
    RunFrame();
    // Emptied so that the count below covers the spending alone: the refused request for 6 sends
    // nothing, the accepted one sends one event.
    seen.clear();
    EXPECT_FALSE(Hub().CostProp(Items::WeaponDrawing, 6, ChangeReason::Normal));
    EXPECT_TRUE(Hub().CostProp(Items::WeaponDrawing, 5, ChangeReason::Normal));
    EXPECT_EQ(seen.size(), 1u);
    RunFrame();
    // A prop spent to nothing stays in the record with a count of 0.
    EXPECT_EQ(RecordJson::parse(Saved("ModuleData_EquipmentModule"))["EquipmentPropDic"]["2002001"], 0);

    // Patrol gold is gold of the unlocked chapter's hourly revenue; statistic items only count.
    Hub().AddProp(1001007, 2);
    // Two units of patrol gold turn into 240 gold coins, 120 for each, and leave no entry of their
    // own.
    EXPECT_EQ(Player().GoldCoin().Value(), 240.0f);
    Hub().AddProp(Items::DailyPoints, 7);
    EXPECT_EQ(Stat(DataFieldName::DailyTaskPoint), 7.0f);
    EXPECT_EQ(Equip().GetPropInfoDic().Find(1001007), nullptr);
    EXPECT_EQ(Equip().GetPropInfoDic().Find(Items::DailyPoints), nullptr);
    // This cache belongs to the Normal reason, so the 3 drawings granted for Settle are missing,
    // and the patrol gold appears as the coins it became.
    EXPECT_EQ(Equip().GetCachePropInfoDic(),
              (std::vector<std::pair<int, float>>{
                  {Items::WeaponDrawing, 2.0f}, {1001002, 240.0f}, {Items::DailyPoints, 7.0f}}));

    engine::log::Capture capture;
    Hub().AddProp(42, 1);
    EXPECT_EQ(capture.Count(engine::log::Level::Error, "item 42"), 1);
}

// The expected list is rolled by hand with the same seed, so it matches only if UnPackPropInfo
// uses up random numbers in the order of its input: three drawing packs, then two boxes. Pieces
// come out first and one by one, the other props after them, summed by id.
TEST_F(EquipmentOperations, PacksRollInOrderAndMergeTheOtherProps) {
    const auto* drawings = LobbyTables().TbExternalRandomProp().GetOrDefault(Items::DrawingPack);
    const auto* boxes = LobbyTables().TbExternalRandomProp().GetOrDefault(2005003);
    // One roll: the weights go to RandWeight, and the index it returns picks the entry at the same
    // place in the table.
    const auto roll = [](const auto* pack) {
        std::vector<int> weights;
        for (const auto& entry : pack->PropWeight)
            weights.push_back(entry.Weight);
        const auto& picked = pack->PropWeight[static_cast<std::size_t>(MathHelper::RandWeight(weights))];
        return SettlePropInfo{picked.PropID, 1, picked.Quality};
    };
    MathHelper::random.InitState(12345);
    std::vector<SettlePropInfo> pieces{{Items::Pistol, 1, PropQuality::White}};
    std::vector<SettlePropInfo> others;
    for (int i = 0; i < 3; ++i) {
        const SettlePropInfo drawing = roll(drawings);
        auto same = std::find_if(others.begin(), others.end(),
                                 [&](const auto& o) { return o.PropID == drawing.PropID; });
        if (same == others.end())
            others.push_back(drawing);
        else
            ++same->PropCount;
    }
    pieces.push_back(roll(boxes));
    pieces.push_back(roll(boxes));
    pieces.insert(pieces.end(), others.begin(), others.end());

    MathHelper::random.InitState(12345);
    EXPECT_EQ(Hub().UnPackPropInfo({{Items::Pistol, 1}, {Items::DrawingPack, 3}, {2005003, 2}}), pieces);
    // An item that is no pack comes back as itself.
    EXPECT_EQ(Equip().UnPackPropByID(Items::Key).ID, Items::Key);
}

TEST_F(EquipmentOperations, WearingSendsTakeOffThenWearAndFitsTheSlot) {
    const int pistol = Give(Items::Pistol, PropQuality::Blue, 3);
    const int shotgun = Give(Items::Shotgun);
    ASSERT_EQ(Equip().WearEquipment(pistol), ErrorCode::Success);
    ASSERT_EQ(Equip().WearEquipment(BackpackType::Weapons, shotgun), ErrorCode::Success);
    // Replacing a worn piece sends two events for the slot, first with 0 for the empty slot, then
    // with the new uid.
    EXPECT_EQ(seen, (std::vector<Change>{{EquipmentChange::WearChange, pistol, BackpackType::Weapons},
                                         {EquipmentChange::WearChange, 0, BackpackType::Weapons},
                                         {EquipmentChange::WearChange, shotgun, BackpackType::Weapons}}));
    // The shotgun now worn is white and at level 1, yet both statistics keep the best reached:
    // level 3, and 3 for Blue, which is quality 2 plus one.
    EXPECT_EQ(Stat(DataFieldName::WeaponsEquipmentLevel), 3.0f);
    EXPECT_EQ(Stat(DataFieldName::WeaponsEquipmentQuality), 3.0f);
    EXPECT_EQ(Equip().WearEquipment(BackpackType::Clothes, pistol), ErrorCode::Equipment_Wear_Wrong_Pos);
    EXPECT_TRUE(EquipmentHelper::EquipmentItemIsWear(shotgun));
    EXPECT_FALSE(EquipmentHelper::EquipmentItemIsWear(pistol));
    EXPECT_EQ(EquipmentHelper::GetEquipmentItemCount(true), 1);
    // Taking a piece off that is not worn leaves the slot's piece on.
    EXPECT_EQ(Equip().TakeOffEquipment(pistol), ErrorCode::Equipment_TakeOff_Has_Not_Pos);
    EXPECT_TRUE(EquipmentHelper::EquipmentItemIsWear(shotgun));
    // A worn piece that is consumed leaves its slot empty.
    seen.clear();
    ASSERT_EQ(Equip().ConsumeEquipment(shotgun), ErrorCode::Success);
    EXPECT_TRUE(Equip().GetWearEquipmentDic().empty());
    EXPECT_EQ(seen, (std::vector<Change>{{EquipmentChange::WearChange, 0, BackpackType::Weapons}}));
}

// The cases run in a row against one state, so a request that changed something could spoil a
// later one; the comparison with the copy taken beforehand catches that at the end.
TEST_F(EquipmentOperations, RefusedRequestsNameTheirReason) {
    // Level 10 is the cap for a white piece.
    const int white10 = Give(Items::Pistol, PropQuality::White, 10);
    const int white1 = Give(Items::Leather);
    const int red = Give(Items::Gloves, PropQuality::Red);
    const int missing = 999;
    // The requests are kept as functions, so none of them runs before the state has been copied.
    struct Case {
        const char* what;
        std::function<ErrorCode()> run;
        ErrorCode code;
    };
    const std::vector<Case> cases{
        {"consume", [&] { return Equip().ConsumeEquipment(missing); },
         ErrorCode::Equipment_Consume_Has_Not_UID},
        {"wear", [&] { return Equip().WearEquipment(missing); }, ErrorCode::Equipment_InfoDic_Has_Not_UID},
        {"wear slot", [&] { return Equip().WearEquipment(BackpackType::Belt, missing); },
         ErrorCode::Equipment_InfoDic_Has_Not_UID},
        {"take off", [&] { return Equip().TakeOffEquipment(missing); },
         ErrorCode::Equipment_InfoDic_Has_Not_UID},
        {"empty slot", [&] { return Equip().TakeOffEquipment(BackpackType::Belt); },
         ErrorCode::Equipment_TakeOff_Has_Not_Pos},
        {"upgrade", [&] { return Equip().UpgradeEquipment(missing, 1); },
         ErrorCode::Equipment_InfoDic_Has_Not_UID},
        {"over the cap", [&] { return Equip().UpgradeEquipment(white10, 1); },
         ErrorCode::Equipment_Upgrade_Beyond_Limit},
        {"no gold", [&] { return Equip().UpgradeEquipment(white1, 1); },
         ErrorCode::Equipment_Upgrade_GoldCoin_Limit},
        {"downgrade", [&] { return Equip().DegradedEquipment(missing); },
         ErrorCode::Equipment_InfoDic_Has_Not_UID},
        {"level 1", [&] { return Equip().DegradedEquipment(white1); },
         ErrorCode::Equipment_Degraded_Level_Limit},
        {"break down", [&] { return Equip().DisassembleEquipment(missing); },
         ErrorCode::Equipment_InfoDic_Has_Not_UID},
        {"white", [&] { return Equip().DisassembleEquipment(white1); },
         ErrorCode::Equipment_Disassemble_Quality_Limit},
        {"merge base", [&] { return Equip().SyntheticEquipment(missing, {}, 0, 0); },
         ErrorCode::Equipment_InfoDic_Has_Not_UID},
        {"merge material", [&] { return Equip().SyntheticEquipment(white1, {missing}, 0, 0); },
         ErrorCode::Equipment_InfoDic_Has_Not_UID},
        {"material props",
         [&] { return Equip().SyntheticEquipment(white1, {}, Items::PurpleWeaponMaterial, 1); },
         ErrorCode::Equipment_Synthetic_Material_Limit},
        {"base as material", [&] { return Equip().SyntheticEquipment(white1, {white1}, 0, 0); },
         ErrorCode::Equipment_Synthetic_Refused},
        {"best quality", [&] { return Equip().SyntheticEquipment(red, {}, 0, 0); },
         ErrorCode::Equipment_Synthetic_Refused},
        {"no piece",
         [&] {
             return Equip().GetEquipment({Items::WeaponDrawing, 1, PropQuality::White}, ChangeReason::Normal);
         },
         ErrorCode::Equipment_Get_Not_Equipment},
    };
    const EquipmentData before{Equip().UIDIndex(), Equip().GetEquipmentInfoDic(),
                               Equip().GetWearEquipmentDic(), Equip().GetPropInfoDic()};
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.code) << c.what;
    EXPECT_EQ((EquipmentData{Equip().UIDIndex(), Equip().GetEquipmentInfoDic(), Equip().GetWearEquipmentDic(),
                             Equip().GetPropInfoDic()}),
              before);
    // With gold but no drawings: the drawings are named, and nothing is spent.
    Hub().AddProp(1001002, 1000);
    EXPECT_EQ(Equip().UpgradeEquipment(white1, 1), ErrorCode::Equipment_Upgrade_Material_Limit);
    EXPECT_EQ(Player().GoldCoin().Value(), 1000.0f);
    EXPECT_EQ(Piece(white1).Level, 1);
}

TEST_F(EquipmentOperations, UpgradePaysEveryLevelAndDowngradeRefundsThem) {
    const int pistol = Give(Items::Pistol);
    Equip().WearEquipment(pistol);
    Hub().AddProp(1001002, 1000);
    Hub().AddProp(Items::WeaponDrawing, 5);
    seen.clear();
    // Going from level 1 to 4 costs 450 gold and three drawings, yet counts as one upgrade in the
    // statistic.
    ASSERT_EQ(Equip().UpgradeEquipment(pistol, 3), ErrorCode::Success);
    EXPECT_EQ(Piece(pistol).Level, 4);
    EXPECT_EQ(Player().GoldCoin().Value(), 550.0f);
    EXPECT_EQ(Props(Items::WeaponDrawing), 2);
    EXPECT_EQ(Stat(DataFieldName::UpgradeEquipment), 1.0f);
    EXPECT_EQ(Stat(DataFieldName::HighestEquipmentLevel), 4.0f);
    EXPECT_EQ(Stat(DataFieldName::WeaponsEquipmentLevel), 4.0f);
    EXPECT_EQ(analytics->Named("Equipment").back().properties.dump(),
              R"({"type":"upEquipment","id":3001001,"before":1,"after":4,"cost":"{\"2002001\":3}"})");
    EXPECT_EQ(seen.back(), (Change{EquipmentChange::ItemCountChange, pistol, BackpackType::Weapons}));
    EXPECT_TRUE(Equip().IsCanUpgradeEquipment(pistol));

    // The downgrade goes straight to level 1 and gives back all that was paid, so both balances
    // return to where they started.
    ASSERT_EQ(Equip().DegradedEquipment(pistol), ErrorCode::Success);
    EXPECT_EQ(Piece(pistol).Level, 1);
    EXPECT_EQ(Player().GoldCoin().Value(), 1000.0f);
    EXPECT_EQ(Props(Items::WeaponDrawing), 5);

    // Breaking down a levelled piece whose quality does not allow it still downgrades it first.
    Equip().UpgradeEquipment(pistol, 2);
    // The refusal concerns the quality and comes after the downgrade, so level and gold have
    // changed although the code is an error.
    EXPECT_EQ(Equip().DisassembleEquipment(pistol), ErrorCode::Equipment_Disassemble_Quality_Limit);
    EXPECT_EQ(Piece(pistol).Level, 1);
    EXPECT_EQ(Player().GoldCoin().Value(), 1000.0f);
    // A quality that allows it drops a step and yields the slot's material.
    const int purple1 = Give(Items::Shotgun, PropQuality::Purple1);
    // One step down, from Purple1 to Purple, yields one unit of material; the piece itself stays
    // in the bag.
    ASSERT_EQ(Equip().DisassembleEquipment(purple1), ErrorCode::Success);
    EXPECT_EQ(Piece(purple1).Quality, PropQuality::Purple);
    EXPECT_EQ(Props(Items::PurpleWeaponMaterial), 1);
    // A white piece qualifies at level 2, since it has a level to give back; the pistol at level 1
    // has neither that nor the quality.
    EXPECT_TRUE(EquipmentHelper::DecomposableByUID(PropQuality::White, 2));
    EXPECT_FALSE(EquipmentHelper::DecomposableByUID(pistol));
}

TEST_F(EquipmentOperations, WornPiecesMakeTheBattleAttributes) {
    const ModuleAttributeInfo none = Equip().GetEquipmenAttributeInfo();
    // Both attributes are present with 0 when nothing is worn; 34 carries HP and 35 DAMAGE, as the
    // comparison further down shows.
    EXPECT_EQ(none.AttrDic, (std::map<int, float>{{34, 0.0f}, {35, 0.0f}}));
    EXPECT_TRUE(none.EntryArr.empty());
    const int pistol = Give(Items::Pistol, PropQuality::White, 2);
    Give(Items::Leather);
    Equip().WearEquipment(pistol);
    const ModuleAttributeInfo worn = Equip().GetEquipmenAttributeInfo();
    const EquipmentBaseAttribute stats =
        EquipmentHelper::GetOneAttribute(Items::Pistol, 2, PropQuality::White);
    EXPECT_FLOAT_EQ(stats.DAMAGE, 14.4f);
    EXPECT_EQ(worn.AttrDic, (std::map<int, float>{{34, stats.HP}, {35, stats.DAMAGE}}));
    EXPECT_EQ(worn.EntryArr, EquipmentHelper::GetActiveEntry(pistol, stats.Entry));
}

TEST_F(EquipmentOperations, ARestartReadsBackTheBagTheSlotsAndTheProps) {
    const int pistol = Give(Items::Pistol, PropQuality::Blue, 3);
    Equip().WearEquipment(pistol);
    Hub().AddProp(Items::Key, 2);
    // The record reaches the store when a frame runs, so this must come before Saved.
    RunFrame();
    StartWith(Saved("ModuleData_EquipmentModule"));
    EXPECT_EQ(Piece(pistol), (EquipmentStructInfo{pistol, Items::Pistol, 3, PropQuality::Blue}));
    EXPECT_EQ(Equip().GetWearEquipmentDic().at(BackpackType::Weapons), pistol);
    EXPECT_EQ(Props(Items::Key), 2);
    // The counter is restored too, so the next grant goes on with 2.
    EXPECT_EQ(Equip().UIDIndex(), 1);
}

} // namespace
