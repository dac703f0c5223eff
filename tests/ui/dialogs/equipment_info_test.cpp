/*
 * Checks the piece information dialog in the modes it can be opened in: an owned piece, an offer,
 * the pool preview and a plain look. ShowPropMgr chooses the mode and opens the window, so the
 * tests go through ShowProp and then fetch the window from UIMgr. For owned pieces they press
 * upgrade and wear and compare the module's state with the texts; for offers they check the price
 * and the purchase callback. Where a test opens the dialog again, it fetches a new pointer, as the
 * earlier window is closed.
 */
#include "EquipmentDialogFixture.h"

#include "engine/ui/Graphic.h"
#include "ui/dialogs/EquipmentInfoView.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using GameModule::ErrorCode;
using GameModule::PropQuality;
using GameModule::ShowPropMgr;
using GameModule::ShowPropType;
using GameUI::EquipmentInfoView;

class EquipmentInfoTest : public EquipmentDialogTest {
protected:
    // The 30 frames let the window open before its parts are read. The result is null if it did
    // not, so callers assert on it.
    static EquipmentInfoView* OpenOwned(int uid) {
        ShowPropMgr::Instance().ShowProp(ShowPropType::Equipment, uid);
        Frames(30);
        return UIMgr::Instance().GetWindow<EquipmentInfoView>();
    }
    // Also called when the purchase has already closed the dialog, in which case there is nothing
    // left to close.
    static void CloseView() {
        UIMgr::Instance().CloseWindow<EquipmentInfoView>();
        Frames(2);
    }
};

TEST_F(EquipmentInfoTest, EachModeShowsItsOwnBottomPanel) {
    // An owned piece that can still be upgraded, since the upgrade panel is expected for it.
    const int levelled = Grant(kPistol, PropQuality::Green, 3);
    struct Case {
        const char* mode;
        std::function<void()> open;
        // The four parts expected to be visible. The look-only mode has none of them.
        bool upgrade, preview, buy, decompose;
    };
    // Set by the offer's callback, which captures it by reference; it must outlive the loop that
    // presses buy.
    bool bought = false;
    const std::vector<Case> cases = {
        {"owned", [&] { ShowPropMgr::Instance().ShowProp(ShowPropType::Equipment, levelled); }, true, false,
         false, true},
        {"offer",
         [&] {
             ShowPropMgr::Instance().ShowProp(ShowPropType::Buy, {kShotgun, 1, PropQuality::Blue, kGold, 500},
                                              [&] { bought = true; });
         },
         false, false, true, false},
        {"pool preview", [] { ShowPropMgr::Instance().ShowProp(ShowPropType::PoolSPreView); }, false, true,
         false, false},
        {"look only",
         [] {
             ShowPropMgr::Instance().ShowProp(ShowPropType::EquipmentNone, kLeather, PropQuality::Purple, 7);
         },
         false, false, false, false},
    };
    for (const Case& c : cases) {
        c.open();
        Frames(30);
        auto* view = UIMgr::Instance().GetWindow<EquipmentInfoView>();
        ASSERT_NE(view, nullptr) << c.mode;
        EXPECT_EQ(Shown(view->m_go_UpgradePanel), c.upgrade) << c.mode;
        EXPECT_EQ(Shown(view->m_go_PreViewPanel), c.preview) << c.mode;
        EXPECT_EQ(Shown(view->m_go_BuyPanel), c.buy) << c.mode;
        EXPECT_EQ(Shown(view->m_btn_Decompose), c.decompose) << c.mode;
        if (c.buy) {
            // The purchase has to do both: run the callback given to ShowProp and take the dialog
            // away.
            Click(view->m_btn_Buy);
            Frames(2);
            EXPECT_TRUE(bought);
            EXPECT_EQ(UIMgr::Instance().GetWindow<EquipmentInfoView>(), nullptr)
                << "buying closes the dialog";
        }
        CloseView();
    }
    // The loop compares panels only, so the look-only mode is opened once more to check its texts.
    // Level 7 is shown against the Purple cap of 40.
    ShowPropMgr::Instance().ShowProp(ShowPropType::EquipmentNone, kLeather, PropQuality::Purple, 7);
    Frames(30);
    auto* look = UIMgr::Instance().GetWindow<EquipmentInfoView>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->m_text_Level->GetText(), "等级： 7/40");
    EXPECT_TRUE(Shown(look->m_go_Attribute_HP)) << "armour shows hit points";
}

TEST_F(EquipmentInfoTest, PanelTextsEntriesAndAttribute) {
    const int pistol = Grant(kPistol, PropQuality::Blue);
    EquipmentInfoView* view = OpenOwned(pistol);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_text_Desc->GetText(), "随身手枪，稳定地点射最近的敌人。");
    const auto attribute = GameModule::EquipmentHelper::GetOneAttribute(kPistol, 1, PropQuality::Blue);
    // Makes sure the pistol carries no hit points; otherwise the attribute rows expected below
    // would rest on a wrong premise.
    ASSERT_EQ(attribute.HP, 0.0f);
    EXPECT_TRUE(Shown(view->m_go_Attribute_ATK));
    EXPECT_FALSE(Shown(view->m_go_Attribute_HP));
    EXPECT_EQ(view->m_text_Attribute->GetText(), "+" + fmt::format("{}", attribute.DAMAGE));
    // The pistol's entries are of Green, Purple, Yellow and Red: the Blue row stays hidden; the rows up
    // to the piece's quality show the unlocked mark.
    const std::vector<std::pair<bool, bool>> rows = {
        {true, true}, {false, false}, {true, false}, {true, false}, {true, false}};
    for (std::size_t n = 0; n < rows.size(); ++n) {
        engine::SceneObject* row = view->m_text_Entry[n]->Owner()->Parent();
        EXPECT_EQ(row->ActiveSelf(), rows[n].first) << "row " << n + 1;
        if (rows[n].first) {
            // Child 1 is the unlocked mark and child 2 its counterpart, so exactly one of them may
            // be on.
            EXPECT_EQ(row->Child(1)->ActiveSelf(), rows[n].second) << "row " << n + 1;
            EXPECT_EQ(row->Child(2)->ActiveSelf(), !rows[n].second) << "row " << n + 1;
        }
    }
    EXPECT_EQ(view->m_text_EquipBtn->GetText(), "装备");
    Shoot(*view, "ui_equipment_info_zh.png");
    CloseView();
    SetLanguage(DeviceLanguage::English);
    view = OpenOwned(pistol);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_text_EquipBtn->GetText(), "Equip") << "the verb, not the tab's name";
    Shoot(*view, "ui_equipment_info_en.png");
}

TEST_F(EquipmentInfoTest, UpgradeRefusalsShowTheirTipsAndTheClipBlocksASecondTap) {
    const int pistol = Grant(kPistol, PropQuality::Green);
    EquipmentInfoView* view = OpenOwned(pistol);
    ASSERT_NE(view, nullptr);
    // Neither gold nor drawings have been given yet, and the gold shortage is the one reported.
    Click(view->m_btn_Upgrade);
    EXPECT_EQ(LastTip(), "金币不足");
    Give(kGold, 100000);
    // Gold is no longer the obstacle, so the same piece is now refused for its materials.
    Click(view->m_btn_UpOneClick);
    EXPECT_EQ(LastTip(), "升级材料不足") << "nothing affordable still tries one level";
    EXPECT_EQ(GameModule::EquipmentHelper::GetItem(pistol)->Level, 1);

    Give(kWeaponDrawing, 100);
    Click(view->m_btn_Upgrade);
    EXPECT_EQ(GameModule::EquipmentHelper::GetItem(pistol)->Level, 2);
    // While the upgrade clip plays, PlayEffect is true and a further press is ignored; the level
    // stays at 2 although gold and drawings would allow more.
    EXPECT_TRUE(view->PlayEffect());
    Click(view->m_btn_Upgrade);
    EXPECT_EQ(GameModule::EquipmentHelper::GetItem(pistol)->Level, 2)
        << "the second tap falls within the clip";
    EXPECT_EQ(view->m_text_Level->GetText(), "等级： 2/20");
    // The one-tap upgrade below needs the clip to have ended, or it would be ignored in the same
    // way.
    Seconds(1.0);
    EXPECT_FALSE(view->PlayEffect());

    // As far as the gold reaches: the costs of levels 2 and 3 only.
    SpendAllGold();
    // 150 takes the piece from level 2 to 3 and 200 from 3 to 4. Nothing is left for the next
    // step, so it stops at 4 with no gold.
    Give(kGold, 150 + 200);
    Click(view->m_btn_UpOneClick);
    EXPECT_EQ(GameModule::EquipmentHelper::GetItem(pistol)->Level, 4);
    EXPECT_EQ(Gold(), 0.0f);
    // The cost text has already moved on to the step from 4 to 5, with 0 gold held.
    EXPECT_EQ(view->m_text_GoldCoin->GetText(),
              EquipmentInfoView::MaterialText(0.0f, GameModule::EquipmentHelper::GetUpgradeMaterial(
                                                        GameModule::BackpackType::Weapons, 4, 5)
                                                        .GoldCoin));
}

TEST_F(EquipmentInfoTest, AtTheCapNoCostsAndNoUpgradeButtons) {
    // Level 10 is taken as the cap of a White piece, as 20 is for Green and 40 for Purple in the
    // texts above.
    const int pistol = Grant(kPistol, PropQuality::White, 10);
    EquipmentInfoView* view = OpenOwned(pistol);
    ASSERT_NE(view, nullptr);
    // Texts and buttons are gathered as their common base, so one loop can check that they are
    // hidden.
    for (const engine::Component* part : std::vector<const engine::Component*>{
             view->m_text_GoldCoin, view->m_text_Drawing, view->m_btn_Upgrade, view->m_btn_UpOneClick}) {
        EXPECT_FALSE(Shown(part));
    }
    EXPECT_TRUE(Shown(view->m_btn_Equipt));
}

TEST_F(EquipmentInfoTest, WearingAndTakingOffCloseTheDialog) {
    const int pistol = Grant(kPistol, PropQuality::Green);
    EquipmentInfoView* view = OpenOwned(pistol);
    ASSERT_NE(view, nullptr);
    // The same button puts the piece on and takes it off, depending on whether it is worn; either
    // way the dialog closes.
    Click(view->m_btn_Equipt);
    Frames(2);
    EXPECT_TRUE(GameModule::EquipmentHelper::EquipmentItemIsWear(pistol));
    EXPECT_EQ(UIMgr::Instance().GetWindow<EquipmentInfoView>(), nullptr);

    // The dialog is opened again for the worn piece, and its button must now offer the opposite
    // action.
    view = OpenOwned(pistol);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_text_EquipBtn->GetText(), "卸下");
    Click(view->m_btn_Equipt);
    Frames(2);
    EXPECT_FALSE(GameModule::EquipmentHelper::EquipmentItemIsWear(pistol));
    EXPECT_EQ(UIMgr::Instance().GetWindow<EquipmentInfoView>(), nullptr);
}

TEST_F(EquipmentInfoTest, OfferPriceTurnsRedWhileShort) {
    for (const bool rich : {false, true}) {
        SpendAllGold();
        // 200 is short of the price of 500 and 800 covers it. Clearing the gold first keeps one
        // round from adding to the next.
        Give(kGold, rich ? 800 : 200);
        ShowPropMgr::Instance().ShowProp(ShowPropType::Buy, {kShotgun, 1, PropQuality::Blue, kGold, 500},
                                         nullptr);
        Frames(30);
        auto* view = UIMgr::Instance().GetWindow<EquipmentInfoView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->m_text_Cost_Count->GetText(), "x500");
        // The green channel tells the two colours apart: 0 in the red warning, 1 in the normal
        // text.
        EXPECT_EQ(view->m_text_Cost_Count->GetColor().g, rich ? 1.0f : 0.0f) << rich;
        CloseView();
    }
}

TEST_F(EquipmentInfoTest, PoolPreviewTogglesBetweenThePieces) {
    ShowPropMgr::Instance().ShowProp(ShowPropType::PoolSPreView);
    Frames(30);
    auto* view = UIMgr::Instance().GetWindow<EquipmentInfoView>();
    ASSERT_NE(view, nullptr);
    const std::vector<int> ids = ShowPropMgr::GetSEquipmentIDs();
    // The test switches to the second piece, so the pool must hold at least two.
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(view->PreViewIDs(), ids);
    auto* second = view->m_go_PreViewPanel->Child(1)->GetComponent<engine::Toggle>();
    ASSERT_NE(second, nullptr);
    // Turning on the second toggle must also release the first, which shows in the scales below.
    second->SetIsOn(true);
    // Time for the scaling to finish: the chosen piece ends at full size and the other at 0.8.
    Seconds(0.5);
    EXPECT_FLOAT_EQ(view->m_go_PreViewPanel->Child(1)->Child(2)->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(view->m_go_PreViewPanel->Child(0)->Child(2)->LocalScale().x, 0.8f);
    EXPECT_EQ(view->m_text_Quality->GetText(),
              LocalizationMgr::Instance().GetText("紫色", GameConfig::Enum::TextSheet::Common));
    Shoot(*view, "ui_equipment_preview_zh.png");
}

} // namespace
