/*
 * Checks how the equipment tab turns the bag into list rows, and when it rebuilds them. Tests
 * grant items through ModuleCenter, open the tab through the lobby's button and then compare the
 * tab's row data, uid order and rebuild counter. Bag changes are gathered until the next frame, so
 * a test must run a frame after a grant before it reads the rows. Sorting, item taps and pictures
 * of a mixed bag are covered as well.
 */
#include "LobbyFixture.h"

#include "engine/ui/ListView.h"
#include "engine/ui/ScrollRect.h"
#include "meta/EquipmentHelper.h"
#include "meta/ShowPropMgr.h"
#include "ui/core/EquipmentRows.h"
#include "ui/core/ItemEquipWidget.h"
#include "ui/lobby/EquipmentWearPanel.h"
#include "ui/lobby/EquipmentWidget.h"

#include <set>
#include <string>
#include <vector>

namespace {

using GameModule::ChangeReason;
using GameModule::PropQuality;
using GameUI::CenterWeigetType;
using GameUI::EquipmentWidget;
using Row = EquipmentWidget::ListItemInfo;
using RowType = EquipmentWidget::ListItemType;

constexpr int kPistol = 3001001;
constexpr int kLeather = 3002001;
constexpr int kBoneChain = 3003001;
constexpr int kWeaponDrawing = 2002001;
constexpr int kPurpleWeaponMat = 2004001;

GameModule::EquipmentModule& Equipment() {
    return GameModule::ModuleCenter::Instance().EquipmentModule();
}

// Grants n pieces of the id, each under a new uid; gives the uids.
std::vector<int> Grant(int id, int n, PropQuality quality = PropQuality::Green) {
    std::vector<int> uids;
    for (int i = 0; i < n; ++i) {
        GameModule::ModuleCenter::Instance().AddProp(id, 1, quality, ChangeReason::Normal);
        const auto& bag = Equipment().GetEquipmentInfoDic();
        // Takes the last entry as the piece just added, which holds as long as a new uid sorts
        // after the older ones.
        uids.push_back(std::prev(bag.end())->UID);
    }
    return uids;
}

class EquipmentTabTest : public LobbyTest {
protected:
    // Unlocks the tab before clicking, as a locked one would not open, then waits a second so that
    // the slide and the stepwise filling are over. It also sets the lobby member, which tests use
    // afterwards. The check is an EXPECT because gtest's ASSERT needs a function that returns
    // void.
    EquipmentWidget* OpenTab() {
        Unlock({1004});
        lobby = OpenLobby();
        EXPECT_NE(lobby, nullptr);
        Click(lobby->m_btn_Equipment);
        Seconds(1.0);
        return dynamic_cast<EquipmentWidget*>(lobby->GetWeightDic(CenterWeigetType::Equipment));
    }
    // The wear panel sits on row 0, the top panel of the list. The result is null when that row is
    // not among the shown ones, for instance after scrolling away.
    GameUI::EquipmentWearPanel* Panel(EquipmentWidget& tab) {
        engine::SceneObject* row = tab.List()->ShownItem(0);
        return row == nullptr ? nullptr : row->GetComponent<GameUI::EquipmentWearPanel>();
    }
    GameUI::MainLobbyView* lobby = nullptr;
};

TEST_F(EquipmentTabTest, RowsFollowTheBagInGroupOrder) {
    // Each step adds to the bag of the one before.
    struct Step {
        int pieces;
        bool drawingAndMaterials;
        std::vector<Row> rows;
    };
    // A row is compared by its kind, its item name, its index within its kind and the caption of
    // an interval. The closing interval has an empty caption.
    const Row top{RowType::TopPanel, "m_tf_TopPanel", 0, ""};
    const Row close{RowType::Interval, "EquipmentIntervalItem", 0, ""};
    const auto equip = [](int r) { return Row{RowType::EquipmentItem, "ItemRowEquipWidget", r, ""}; };
    // A row holds five cells: 10 pistols fill two rows and the 11th opens a third. The last step
    // adds one drawing id, which takes one cell whatever its amount, and six material ids, which
    // need two rows.
    const std::vector<Step> steps = {
        {0, false, {top, close}},
        {10, false, {top, equip(0), equip(1), close}},
        {1, false, {top, equip(0), equip(1), equip(2), close}},
        {0,
         true,
         {top, equip(0), equip(1), equip(2), Row{RowType::Interval, "EquipmentIntervalItem", 0, "图纸"},
          Row{RowType::DrawingItem, "ItemRowEquipWidget", 0, ""},
          Row{RowType::Interval, "EquipmentIntervalItem", 0, "通用合成材料"},
          Row{RowType::MaterialItem, "ItemRowEquipWidget", 0, ""},
          Row{RowType::MaterialItem, "ItemRowEquipWidget", 1, ""}, close}},
    };
    EquipmentWidget* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    for (const Step& step : steps) {
        Grant(kPistol, step.pieces);
        if (step.drawingAndMaterials) {
            GameModule::ModuleCenter::Instance().AddProp(kWeaponDrawing, 3);
            for (int m = 0; m < 6; ++m) {
                GameModule::ModuleCenter::Instance().AddProp(kPurpleWeaponMat + m, 1);
            }
        }
        // The rebuild is put off to the next frame, so the rows are still the old ones until this
        // has run.
        Frames(1);
        EXPECT_EQ(tab->ListItemInfos(), step.rows) << tab->ListItemInfos().size() << " rows";
        EXPECT_EQ(tab->List()->ItemCount(), static_cast<int>(step.rows.size()));
    }
}

TEST_F(EquipmentTabTest, FirstEntryFillsTheListStepByStep) {
    // Ten pistols make four rows in the end: the panel, two rows of five and the closing interval.
    Grant(kPistol, 10);
    Unlock({1004});
    lobby = OpenLobby();
    Click(lobby->m_btn_Equipment);
    // No time is run after the click, unlike in OpenTab, so that sampling starts while the list is
    // still filling.
    auto* tab = dynamic_cast<EquipmentWidget*>(lobby->GetWeightDic(CenterWeigetType::Equipment));
    ASSERT_NE(tab, nullptr);
    // Sampled at every fixed step; the last step count and the full one are set in the same step.
    std::vector<int> counts{tab->List()->ItemCount()};
    double oneRowFor = 0.0;
    // Each fixed step either records a changed count or, while one row still stands alone, adds
    // 0.02 seconds. Twenty such steps make the expected 0.4. The hook object has to stay in scope
    // for as long as the sampling runs.
    const engine::Hook sample = engine::FrameLoop::Instance().AddHook(engine::FramePhase::FixedUpdate, [&] {
        const int count = tab->List()->ItemCount();
        if (count != counts.back()) {
            counts.push_back(count);
        } else if (count == 1) {
            oneRowFor += 0.02;
        }
    });
    Seconds(1.0);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 4}));
    EXPECT_NEAR(oneRowFor, 0.4, 0.05) << "the panel shows alone while the tab slides in";
}

TEST_F(EquipmentTabTest, ChangesOfOneFrameCostOneRebuild) {
    const std::vector<int> pistols = Grant(kPistol, 20);
    EquipmentWidget* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    tab->List()->ScrollToIndex(2);
    // Settled before the counter is read, so this rebuild is not counted below. It also makes the
    // material an owned one, which the refresh case further down needs.
    GameModule::ModuleCenter::Instance().AddProp(kPurpleWeaponMat, 1);
    Frames(1);

    // Wearing from the dialog, plus a grant in the same frame: one rebuild, back at the top.
    int rebuilds = tab->RebuildCount();
    tab->List()->ScrollToIndex(2);
    Frames(1);
    const auto scrolled = [tab] { return tab->List()->Scroll()->Content()->AnchoredPosition().y; };
    // Without a real scroll distance the later return to the top would prove nothing.
    ASSERT_GT(scrolled(), 100.0f);
    ASSERT_EQ(Equipment().WearEquipment(pistols[0]), GameModule::ErrorCode::Success);
    Grant(kLeather, 1);
    Frames(1);
    EXPECT_EQ(tab->RebuildCount(), rebuilds + 1);
    EXPECT_LT(scrolled(), 10.0f) << "back at the first row, within the list's padding";
    // 20 pistols less the worn one plus the leather give 20 again, so the size alone would not
    // show that anything had changed.
    EXPECT_EQ(tab->EquipmentUIDArray().size(), 20u) << "19 pistols and the leather left unworn";

    // More of an owned material refreshes the rows; a new one rebuilds them.
    rebuilds = tab->RebuildCount();
    // The id is already in the bag, so only its amount changes, from 1 to 3, and the set of cells
    // stays the same. The next id needs a cell of its own.
    GameModule::ModuleCenter::Instance().AddProp(kPurpleWeaponMat, 2);
    Frames(1);
    EXPECT_EQ(tab->RebuildCount(), rebuilds);
    GameModule::ModuleCenter::Instance().AddProp(kPurpleWeaponMat + 1, 1);
    Frames(1);
    EXPECT_EQ(tab->RebuildCount(), rebuilds + 1);

    // While another tab is current the tab neither listens nor rebuilds; entering it rebuilds.
    Click(lobby->m_btn_Combat);
    EXPECT_FALSE(tab->Listening());
    rebuilds = tab->RebuildCount();
    Grant(kBoneChain, 1);
    Frames(1);
    EXPECT_EQ(tab->RebuildCount(), rebuilds);
    Click(lobby->m_btn_Equipment);
    EXPECT_TRUE(tab->Listening());
    EXPECT_EQ(tab->RebuildCount(), rebuilds + 1);
    // The bone chain granted while the tab was away is picked up by the single rebuild on entry:
    // 20 and 1 make 21.
    EXPECT_EQ(tab->EquipmentUIDArray().size(), 21u);
}

TEST_F(EquipmentTabTest, SortButtonCyclesThroughTheThreeKeys) {
    // The pistol is granted second of three, so the order of granting can put it neither first nor
    // last. Its green quality places it last by quality, and its weapon slot places it first by
    // slot.
    Grant(kBoneChain, 1, PropQuality::Blue);
    const int pistol = Grant(kPistol, 1, PropQuality::Green).front();
    Grant(kLeather, 1, PropQuality::Purple);
    EquipmentWidget* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    GameUI::EquipmentWearPanel* panel = Panel(*tab);
    ASSERT_NE(panel, nullptr);
    // Looked up once and read after each click, which relies on row 0 keeping the same object
    // through a new sort.
    engine::Text* label =
        tab->List()->ShownItem(0)->Find("m_btn_Sort/SortNameTxt")->GetComponent<engine::Text>();
    EXPECT_EQ(label->GetText(), "按品质排序");
    EXPECT_EQ(tab->EquipmentUIDArray().back(), pistol) << "the lowest quality comes last";

    // The list starts at the key that follows the initial one and ends at the initial one, so
    // three clicks come full circle to index 0.
    const std::vector<std::string> labels = {"按部位排序", "按等级排序", "按品质排序"};
    for (const std::string& expected : labels) {
        panel->OnSortBtnClick();
        EXPECT_EQ(label->GetText(), expected);
        if (expected == "按部位排序") {
            EXPECT_EQ(tab->EquipmentUIDArray().front(), pistol) << "the weapon slot comes first";
        }
    }
    EXPECT_EQ(tab->CurSortTypeIndex(), 0);
}

TEST_F(EquipmentTabTest, TapsOpenTheDialogOrTheBubble) {
    const int pistol = Grant(kPistol, 1).front();
    GameModule::ModuleCenter::Instance().AddProp(kWeaponDrawing, 2);
    EquipmentWidget* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    // The first argument is a uid for a piece of equipment but a prop id for a material, and the
    // item type tells which one is meant. For equipment the uid travels on to the dialog in
    // ParamInt1.
    tab->OnItemClick(pistol, EquipmentItemType::Equipment, glm::vec3(0.0f));
    EXPECT_EQ(GameModule::ShowPropMgr::showType, GameModule::ShowPropType::Equipment);
    EXPECT_EQ(GameModule::ShowPropMgr::Instance().GetShowPropInfo().ParamInt1, pistol);
    EXPECT_NE(UIMgr::Instance().GetUIWindowByType("EquipmentInfoView"), nullptr);
    UIMgr::Instance().CloseWindow("EquipmentInfoView");

    // The bubble stands 50 units above the tapped cell.
    const glm::vec3 at(10.0f, 20.0f, 0.0f);
    tab->OnItemClick(kWeaponDrawing, EquipmentItemType::Material, at);
    ASSERT_NE(lobby->m_tf_TipLayerHigh, nullptr);
    ASSERT_GT(lobby->m_tf_TipLayerHigh->ChildCount(), 0);
    engine::SceneObject* bubble = lobby->m_tf_TipLayerHigh->Child(0);
    EXPECT_TRUE(bubble->ActiveInHierarchy());
    const float raised = bubble->LocalPosition().y;
    // Showing the bubble again at the same point with no offset gives the height to compare with.
    // The difference cancels out where the layer itself stands.
    lobby->ShowInfoBubble(at, kWeaponDrawing, nullptr, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(raised - bubble->LocalPosition().y, 50.0f);
}

TEST_F(EquipmentTabTest, ScreenshotsOfAFullBag) {
    const std::vector<int> pistols = Grant(kPistol, 3, PropQuality::Purple);
    Grant(kLeather, 4, PropQuality::Blue);
    Grant(kBoneChain, 6, PropQuality::Green);
    Grant(3101001, 1, PropQuality::Yellow);
    Grant(3004001, 2, PropQuality::White);
    // Worn before the tab opens, so that the picture has a filled slot in the panel beside the two
    // pistols left in the bag.
    ASSERT_EQ(Equipment().WearEquipment(pistols[0]), GameModule::ErrorCode::Success);
    GameModule::ModuleCenter::Instance().AddProp(kWeaponDrawing, 12);
    GameModule::ModuleCenter::Instance().AddProp(kPurpleWeaponMat, 3);
    EquipmentWidget* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    Shoot(*lobby, "lobby_equipment_zh.png");
    SetLanguage(DeviceLanguage::English);
    // Enters the tab again in the new language and leaves it a second to finish before the picture
    // is taken.
    Click(lobby->m_btn_Equipment);
    Seconds(1.0);
    Shoot(*lobby, "lobby_equipment_en.png");
}

} // namespace
