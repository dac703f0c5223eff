/*
 * Drives the dialog that takes a piece back to level 1 or down in quality and refunds what went
 * into it. A test grants a piece, opens its information dialog, goes on to the downgrade dialog,
 * picks a mode with a toggle and reads the refund cells. The preview is checked for content and
 * for reuse of its cells, and confirming is checked against the piece, the gold and the material
 * counts. Dialogs are closed between cases so that each Open starts afresh.
 */
#include "EquipmentDialogFixture.h"

#include "engine/ui/Graphic.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/PropRewardView.h"
#include "ui/dialogs/EquipmentDisassembleView.h"
#include "ui/dialogs/EquipmentInfoView.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using GameModule::PropQuality;
using GameModule::ShowPropMgr;
using GameModule::ShowPropType;
using GameUI::EquipmentDisassembleView;
using Mode = EquipmentDisassembleView::DisassembleType;
// The icon a refund cell shows and its count text.
using Refund = std::pair<std::string, std::string>;

// The expected sprite name is the icon id written as text, looked up at White for each prop.
std::string Icon(int id) {
    return std::to_string(GameModule::EquipmentHelper::GetIconID(id, PropQuality::White));
}

class EquipmentDowngradeTest : public EquipmentDialogTest {
protected:
    // The information dialog of the piece, then its downgrade dialog from its button.
    static EquipmentDisassembleView* Open(int uid) {
        ShowPropMgr::Instance().ShowProp(ShowPropType::Equipment, uid);
        Frames(30);
        auto* info = UIMgr::Instance().GetWindow<GameUI::EquipmentInfoView>();
        // ASSERT macros return void and cannot be used in a function with a result, so the failure
        // is recorded here and null is handed back for the caller to assert on.
        EXPECT_NE(info, nullptr);
        if (info == nullptr) {
            return nullptr;
        }
        info->OnDecomposeClick();
        Frames(30);
        return UIMgr::Instance().GetWindow<EquipmentDisassembleView>();
    }
    // Reads the cells in their display order, which makes order part of the comparison. A cell
    // without a sprite gives an empty name instead of a crash, and the comparison then fails with
    // a readable value.
    static std::vector<Refund> Refunds(const EquipmentDisassembleView& view) {
        std::vector<Refund> refunds;
        for (const EquipmentItem* cell : view.UsedCells()) {
            EXPECT_TRUE(cell->Owner()->ActiveSelf());
            const auto& icon = cell->Parts().itemIcon.Get()->GetSprite();
            refunds.emplace_back(icon == nullptr ? std::string() : icon->name,
                                 cell->Parts().count.Get()->GetText());
        }
        return refunds;
    }
    // Counts the hidden children as well, so cells kept for reuse are included.
    static int Cells(const EquipmentDisassembleView& view) {
        return view.m_tf_GetItem->Parent()->ChildCount();
    }
    // Goes through the toggle, as a tap would. Choosing the mode the dialog already opened in is
    // allowed, and several preview cases do so.
    static void Choose(EquipmentDisassembleView& view, Mode mode) {
        (mode == Mode::Degraded ? view.m_toggle_Degraded : view.m_toggle_Disassemble)->SetIsOn(true);
    }
};

TEST_F(EquipmentDowngradeTest, PreviewListsTheRefundsOfEachMode) {
    // The gold for going from level 1 to level 3, which is the refund for a level 3 piece.
    const float gold12 =
        GameModule::EquipmentHelper::GetUpgradeMaterial(GameModule::BackpackType::Weapons, 1, 3).GoldCoin;
    const std::string gold = "x " + std::to_string(static_cast<int>(gold12));
    // opensIn is the mode the dialog picks by itself, mode the one chosen afterwards. tip is
    // compared only when the mode is refused.
    struct Case {
        PropQuality quality;
        int level;
        Mode opensIn;
        Mode mode;
        bool allowed;
        std::string tip;
        std::vector<Refund> refunds;
    };
    // Pieces above level 1 open in Degraded and level 1 pieces in Disassemble, even a Green one
    // for which both modes are refused. Level 3 gives back two drawings, one for each level
    // gained. At level 1 the gold cell stays in the list with "x 0", while the drawings are left
    // out.
    const std::vector<Case> cases = {
        {PropQuality::Purple1,
         3,
         Mode::Degraded,
         Mode::Disassemble,
         true,
         "",
         {{Icon(kPurpleWeaponMat), "x 1"}, {Icon(kGold), gold}, {Icon(kWeaponDrawing), "x 2"}}},
        {PropQuality::Purple1,
         3,
         Mode::Degraded,
         Mode::Degraded,
         true,
         "",
         {{Icon(kGold), gold}, {Icon(kWeaponDrawing), "x 2"}}},
        {PropQuality::Purple1,
         1,
         Mode::Disassemble,
         Mode::Disassemble,
         true,
         "",
         {{Icon(kPurpleWeaponMat), "x 1"}, {Icon(kGold), "x 0"}}},
        {PropQuality::Green, 1, Mode::Disassemble, Mode::Disassemble, false, "装备已经在对应最低品质", {}},
        {PropQuality::Green, 1, Mode::Disassemble, Mode::Degraded, false, "装备已经是1级", {}},
        {PropQuality::Green, 3, Mode::Degraded, Mode::Disassemble, false, "装备已经在对应最低品质", {}},
    };
    for (const Case& c : cases) {
        const int uid = Grant(kPistol, c.quality, c.level);
        EquipmentDisassembleView* view = Open(uid);
        ASSERT_NE(view, nullptr);
        const std::string label =
            std::to_string(static_cast<int>(c.quality)) + " at level " + std::to_string(c.level);
        EXPECT_EQ(view->CurType(), c.opensIn) << label;
        Choose(*view, c.mode);
        EXPECT_EQ(view->CurType(), c.mode) << label;
        EXPECT_EQ(view->m_btn_Confirm->IsInteractable(), c.allowed) << label;
        EXPECT_EQ(Shown(view->m_text_LimitTip), !c.allowed) << label;
        EXPECT_EQ(Shown(view->m_tf_GetItem), c.allowed) << label;
        if (!c.allowed) {
            EXPECT_EQ(view->m_text_LimitTip->GetText(), c.tip) << label;
        }
        // The list must be empty for a refused mode, so cells from an earlier preview may not
        // linger in it.
        EXPECT_EQ(Refunds(*view), c.refunds) << label;
        // The piece of the next case needs dialogs opened for its own uid, and the two frames let
        // the closed ones go.
        UIMgr::Instance().CloseAllWindows();
        Frames(2);
    }
}

TEST_F(EquipmentDowngradeTest, SwitchingModesReusesTheRefundCells) {
    const int uid = Grant(kPistol, PropQuality::Purple1, 4);
    EquipmentDisassembleView* view = Open(uid);
    ASSERT_NE(view, nullptr);
    Choose(*view, Mode::Disassemble);
    // Counted in the mode with the longer list, three refunds against two, so later switches have
    // no reason to make more cells.
    const int made = Cells(*view);
    for (int i = 0; i < 3; ++i) {
        Choose(*view, Mode::Degraded);
        EXPECT_EQ(view->UsedCells().size(), 2u);
        Choose(*view, Mode::Disassemble);
        EXPECT_EQ(view->UsedCells().size(), 3u);
    }
    EXPECT_EQ(Cells(*view), made);
    // Counts what is really visible, since UsedCells would not reveal an old cell that was left
    // switched on.
    int shown = 0;
    for (int i = 0; i < Cells(*view); ++i) {
        shown += view->m_tf_GetItem->Parent()->Child(i)->ActiveSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, 4) << "the result and three refunds; nothing left from an earlier preview";
    Shoot(*view, "ui_equipment_downgrade_zh.png");
    UIMgr::Instance().CloseAllWindows();
    Frames(2);
    SetLanguage(DeviceLanguage::English);
    // Opened again after the language change so that the texts are filled in English; the old
    // pointer belongs to a closed dialog.
    view = Open(uid);
    ASSERT_NE(view, nullptr);
    Choose(*view, Mode::Disassemble);
    Shoot(*view, "ui_equipment_downgrade_en.png");
}

TEST_F(EquipmentDowngradeTest, ConfirmRefundsClosesBothDialogsAndShowsTheRewards) {
    // after is the quality the piece ends with, materials the number of purple weapon materials
    // gained.
    struct Case {
        Mode mode;
        PropQuality after;
        int materials;
    };
    // Degraded keeps Purple1 and takes back only the levels; Disassemble also drops the piece to
    // Purple and returns one material.
    for (const Case& c :
         {Case{Mode::Degraded, PropQuality::Purple1, 0}, Case{Mode::Disassemble, PropQuality::Purple, 1}}) {
        const int uid = Grant(kPistol, PropQuality::Purple1, 3);
        // With no gold left, the balance after confirming is the refund itself.
        SpendAllGold();
        // Counts are taken anew for each case, because the refunds of the first are still in the
        // bag during the second.
        const int drawings = GameModule::EquipmentHelper::GetPropCount(kWeaponDrawing);
        const int materials = GameModule::EquipmentHelper::GetPropCount(kPurpleWeaponMat);
        EquipmentDisassembleView* view = Open(uid);
        ASSERT_NE(view, nullptr);
        Choose(*view, c.mode);
        Click(view->m_btn_Confirm);
        Frames(2);
        // Looked up after confirming, so the level and quality read are the current ones.
        const GameModule::EquipmentStructInfo* piece = GameModule::EquipmentHelper::GetItem(uid);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->Level, 1);
        EXPECT_EQ(piece->Quality, c.after);
        EXPECT_EQ(Gold(),
                  GameModule::EquipmentHelper::GetUpgradeMaterial(GameModule::BackpackType::Weapons, 1, 3)
                      .GoldCoin);
        // Going from level 3 to level 1 undoes two steps, at one drawing each.
        EXPECT_EQ(GameModule::EquipmentHelper::GetPropCount(kWeaponDrawing), drawings + 2);
        EXPECT_EQ(GameModule::EquipmentHelper::GetPropCount(kPurpleWeaponMat), materials + c.materials);
        EXPECT_EQ(UIMgr::Instance().GetWindow<EquipmentDisassembleView>(), nullptr);
        EXPECT_EQ(UIMgr::Instance().GetWindow<GameUI::EquipmentInfoView>(), nullptr);
        EXPECT_NE(UIMgr::Instance().GetWindow<GameUI::PropRewardView>(), nullptr);
        UIMgr::Instance().CloseAllWindows();
        Frames(2);
    }
}

} // namespace
