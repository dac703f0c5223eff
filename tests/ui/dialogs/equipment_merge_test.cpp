/*
 * Drives the equipment merge window through its own handlers and checks the list it shows, the
 * stage it reaches, the tips it gives and what is owned afterwards. Pieces are granted before the
 * window opens; the first tap picks a base, later taps fill or empty its material slots, and
 * OnSyntheticClick merges once the stage is Ready. The base keeps its uid and rises in quality,
 * while the materials leave the equipment list. After a merge the list is rebuilt and the result
 * windows are fetched from UIMgr, so frames must pass between the click and the checks.
 */
#include "EquipmentDialogFixture.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ListView.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/PropRewardView.h"
#include "ui/dialogs/EquipmentSyntheticView.h"
#include "ui/dialogs/SynthesisViews.h"

#include <string>
#include <vector>

namespace {

using GameModule::BackpackType;
using GameModule::PropQuality;
using GameUI::EquipmentSyntheticView;
using Stage = EquipmentSyntheticView::SynStage;
using Entry = EquipmentSyntheticView::ListItemInfo;

// Given as a single unit beside the weapon material, so that a pistol base has something it must
// drop from the list.
constexpr int kPurpleArmourMat = 2004002;

class EquipmentMergeTest : public EquipmentDialogTest {
protected:
    // Shows the window by name, lets five frames run, then fetches it by type. The result can be
    // null, which is why callers assert on it before use.
    static EquipmentSyntheticView* Open() {
        UIMgr::Instance().ShowWindow("EquipmentSyntheticView");
        Frames(5);
        return UIMgr::Instance().GetWindow<EquipmentSyntheticView>();
    }
    // Calls the handler directly, without hit testing, so a uid can be tapped even when its cell
    // is not shown. Material units need OneMat passed explicitly.
    static void Tap(EquipmentSyntheticView& view, int uid,
                    EquipmentItemType type = EquipmentItemType::Equipment) {
        view.OnItemClick(uid, type);
    }
    // Collects uids in list order. A stack appears as one entry per unit, so two weapon and one
    // armour material give three uids.
    static std::vector<int> Units(const EquipmentSyntheticView& view) {
        std::vector<int> units;
        for (const Entry& entry : view.ShownList()) {
            if (entry.Type == EquipmentItemType::OneMat) {
                units.push_back(entry.UID);
            }
        }
        return units;
    }
    static bool Owned(int uid) { return Equipment().GetEquipmentInfoDic().Contains(uid); }
    // Dereferences the item at once, so ask only about a uid that still exists; a consumed
    // material is checked with Owned instead.
    static PropQuality Quality(int uid) { return GameModule::EquipmentHelper::GetItem(uid)->Quality; }
};

TEST(EquipmentMergeRows, ItemRowsPlusASpacer) {
    // The figures fit five items to a row and one spacer row: 10 entries make 2 + 1 = 3 rows, 11
    // make 3 + 1 = 4. An empty list gets no spacer either.
    const std::vector<std::pair<std::size_t, int>> cases = {{0, 0}, {1, 2}, {10, 3}, {11, 4}};
    for (const auto& [entries, rows] : cases) {
        EXPECT_EQ(EquipmentSyntheticView::RowCount(entries), rows) << entries;
    }
}

TEST_F(EquipmentMergeTest, StagesFollowTheBaseAndTheMaterialSlots) {
    const int a = Grant(kPistol, PropQuality::Green);
    const int b = Grant(kPistol, PropQuality::Green);
    const int c = Grant(kPistol, PropQuality::Green);
    const int armour = Grant(kLeather, PropQuality::Green);
    EquipmentSyntheticView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CurStage(), Stage::Free);
    EXPECT_EQ(view->ShownList().size(), 4u);
    EXPECT_EQ(view->List()->ItemCount(), 2);

    view->OnSyntheticClick();
    EXPECT_EQ(LastTip(), "请先选择要合成的装备");
    Tap(*view, a);
    EXPECT_EQ(view->CurStage(), Stage::FillMat);
    EXPECT_EQ(view->BaseUID(), a);
    // The base's slot only: the pieces it accepts first, then the base itself, marked chosen.
    EXPECT_EQ(view->ShownList(),
              (std::vector<Entry>{{b, EquipmentItemType::Equipment, SynItemState::Normal},
                                  {c, EquipmentItemType::Equipment, SynItemState::Normal},
                                  {a, EquipmentItemType::Equipment, SynItemState::Selected}}));
    EXPECT_TRUE(Shown(view->m_go_MatTwo));
    view->OnSyntheticClick();
    EXPECT_EQ(LastTip(), "合成材料不足");

    Tap(*view, b);
    EXPECT_EQ(view->CurStage(), Stage::FillMat) << "two materials needed";
    Tap(*view, c);
    EXPECT_EQ(view->CurStage(), Stage::Ready);
    // Tapping a chosen material again takes it out. Its slot goes back to uid 0 and c stays where
    // it is, so the next tap on b fills the gap and the stage is Ready once more.
    Tap(*view, b);
    EXPECT_EQ(view->CurStage(), Stage::FillMat) << "a material taken out";
    EXPECT_EQ(view->MatInfo()[0].UID, 0);
    EXPECT_FALSE(Shown(view->m_tf_MatFillItem[0]));
    Tap(*view, b);
    EXPECT_EQ(view->CurStage(), Stage::Ready);
    Tap(*view, armour);
    EXPECT_EQ(view->CurStage(), Stage::Ready) << "a piece not in the shown list does nothing";
    Tap(*view, a);
    EXPECT_EQ(view->CurStage(), Stage::Free) << "the base itself clears the panel";
    EXPECT_EQ(view->ShownList().size(), 4u);

    Tap(*view, a);
    Tap(*view, b);
    Tap(*view, c);
    Shoot(*view, "ui_equipment_merge_zh.png");
    view->OnSyntheticClick();
    Frames(2);
    EXPECT_EQ(Quality(a), PropQuality::Blue);
    EXPECT_FALSE(Owned(b));
    EXPECT_EQ(view->CurStage(), Stage::Free);
    // Four pieces less the two consumed pistols leaves the upgraded base and the leather armour.
    EXPECT_EQ(view->ShownList().size(), 2u);
    EXPECT_NE(UIMgr::Instance().GetWindow<GameUI::EquipmentSyntheticResultView>(), nullptr);
}

TEST_F(EquipmentMergeTest, MaterialUnitsUnlockForTheirBaseAndComeFirst) {
    const int purple = Grant(kPistol, PropQuality::Purple);
    const int other = Grant(kShotgun, PropQuality::Purple);
    Give(kPurpleWeaponMat, 2);
    Give(kPurpleArmourMat, 1);
    EquipmentSyntheticView* view = Open();
    ASSERT_NE(view, nullptr);
    const std::vector<int> units = Units(*view);
    ASSERT_EQ(units.size(), 3u);
    for (const Entry& entry : view->ShownList()) {
        if (entry.Type == EquipmentItemType::OneMat) {
            EXPECT_EQ(entry.Stage, SynItemState::Locked);
        }
    }
    Tap(*view, units[0], EquipmentItemType::OneMat);
    EXPECT_EQ(LastTip(), "该装备不能参与本次合成");

    // With a pistol as base the armour unit drops out of the list: two weapon units, the shotgun
    // and the base itself make the four entries checked below.
    Tap(*view, purple);
    ASSERT_EQ(view->CurStage(), Stage::FillMat);
    // The weapon units, each placed before the one before it, then the same-slot piece, then the base.
    const auto& shown = view->ShownList();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].Type, EquipmentItemType::OneMat);
    EXPECT_EQ(shown[1].Type, EquipmentItemType::OneMat);
    EXPECT_GT(shown[0].UID, shown[1].UID);
    EXPECT_EQ(shown[2], (Entry{other, EquipmentItemType::Equipment, SynItemState::Normal}));
    EXPECT_EQ(shown[3], (Entry{purple, EquipmentItemType::Equipment, SynItemState::Selected}));
    EXPECT_TRUE(Shown(view->m_go_MatOne));
    EXPECT_FALSE(Shown(view->m_tf_MatItem[1])) << "one material slot for this rule";

    // The unit's uid is copied into the call before the handler can rebuild the list it was read
    // from.
    Tap(*view, shown[0].UID, EquipmentItemType::OneMat);
    EXPECT_EQ(view->CurStage(), Stage::Ready) << "one material is enough";
    view->OnSyntheticClick();
    Frames(2);
    EXPECT_EQ(Quality(purple), PropQuality::Purple1);
    EXPECT_EQ(GameModule::EquipmentHelper::GetPropCount(kPurpleWeaponMat), 1);
}

TEST_F(EquipmentMergeTest, TopQualityAndLockedEntriesAreRefused) {
    const int red = Grant(kPistol, PropQuality::Red);
    const int green = Grant(kLeather, PropQuality::Green);
    Grant(kPistol, PropQuality::Green);
    EquipmentSyntheticView* view = Open();
    ASSERT_NE(view, nullptr);
    Tap(*view, red);
    EXPECT_EQ(LastTip(), "装备已达到最高品质");
    EXPECT_EQ(view->CurStage(), Stage::Free);
    Tap(*view, green);
    ASSERT_EQ(view->CurStage(), Stage::FillMat);
    // Choosing the leather base narrowed the list to its slot. Widening it to all slots brings the
    // red pistol back into view, since a tap on a piece outside the shown list does nothing.
    view->OnAllClick();
    Tap(*view, red);
    EXPECT_EQ(LastTip(), "装备已达到最高品质");
    // The green leather is the only piece of clothing and also the base, so the filter leaves one
    // entry, still marked as selected.
    view->OnFilterClick(BackpackType::Clothes);
    EXPECT_EQ(view->ShownList().size(), 1u);
    EXPECT_EQ(view->ShownList()[0].Stage, SynItemState::Selected);
}

TEST_F(EquipmentMergeTest, SuperGradeMaterialAsksFirstAndCancelKeepsTheSelection) {
    const int base = Grant(kPistol, PropQuality::Purple);
    const int judge = Grant(kJudge, PropQuality::Purple);
    EquipmentSyntheticView* view = Open();
    ASSERT_NE(view, nullptr);
    Tap(*view, base);
    // One material is enough for a purple base, so the judge alone makes the stage Ready; the
    // confirmation comes only when the merge is pressed.
    Tap(*view, judge);
    ASSERT_EQ(view->CurStage(), Stage::Ready);
    view->OnSyntheticClick();
    Frames(5);
    auto* confirm = UIMgr::Instance().GetWindow<GameUI::SynthesisConfirmView>();
    ASSERT_NE(confirm, nullptr);
    Click(confirm->m_btn_Cancel);
    Frames(2);
    EXPECT_EQ(UIMgr::Instance().GetWindow<GameUI::SynthesisConfirmView>(), nullptr);
    EXPECT_TRUE(Owned(judge));
    EXPECT_EQ(view->CurStage(), Stage::Ready);

    view->OnSyntheticClick();
    Frames(5);
    // Fetched again because the cancelled window is gone and the earlier pointer must not be used.
    confirm = UIMgr::Instance().GetWindow<GameUI::SynthesisConfirmView>();
    ASSERT_NE(confirm, nullptr);
    Click(confirm->m_btn_Confirm);
    Frames(2);
    EXPECT_FALSE(Owned(judge));
    EXPECT_EQ(Quality(base), PropQuality::Purple1);
}

TEST_F(EquipmentMergeTest, ASlotFilterStaysAfterAMerge) {
    const int a = Grant(kLeather, PropQuality::Green);
    Grant(kLeather, PropQuality::Green);
    Grant(kLeather, PropQuality::Green);
    Grant(kPistol, PropQuality::Green);
    EquipmentSyntheticView* view = Open();
    ASSERT_NE(view, nullptr);
    view->OnFilterClick(BackpackType::Clothes);
    EXPECT_EQ(view->ShownList().size(), 3u);
    Tap(*view, a);
    // The pieces the base accepts come before the base, so entries 0 and 1 are the other two
    // leathers. Both reads rely on the order staying put after a tap: hitting the same piece twice
    // would take it out again.
    Tap(*view, view->ShownList()[0].UID);
    Tap(*view, view->ShownList()[1].UID);
    ASSERT_EQ(view->CurStage(), Stage::Ready);
    view->OnSyntheticClick();
    Frames(2);
    EXPECT_EQ(view->ShownList(),
              (std::vector<Entry>{{a, EquipmentItemType::Equipment, SynItemState::Normal}}))
        << "the clothes filter again, over the rebuilt list";
}

TEST_F(EquipmentMergeTest, MergeResultWaitsThreeSecondsBeforeItCanClose) {
    const int a = Grant(kPistol, PropQuality::Green);
    const int b = Grant(kPistol, PropQuality::Green);
    const int c = Grant(kPistol, PropQuality::Green);
    EquipmentSyntheticView* view = Open();
    ASSERT_NE(view, nullptr);
    Tap(*view, a);
    Tap(*view, b);
    Tap(*view, c);
    view->OnSyntheticClick();
    Frames(1);
    auto* result = UIMgr::Instance().GetWindow<GameUI::EquipmentSyntheticResultView>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->m_animator_Main->CurrentState(), "Blue");
    EXPECT_EQ(result->preview.levelBase->GetText(), "20");
    EXPECT_NE(result->preview.levelGet->GetText().find("30"), std::string::npos);
    EXPECT_FALSE(Shown(result->m_btn_BottomClose));
    // The two waits straddle the three-second mark: the close button is still hidden at about 2.9
    // s and must be shown by about 3.1 s.
    Seconds(2.9);
    EXPECT_FALSE(Shown(result->m_btn_BottomClose));
    Shoot(*result, "ui_equipment_merge_result_waiting_zh.png");
    Seconds(0.2);
    EXPECT_TRUE(Shown(result->m_btn_BottomClose));
    Shoot(*result, "ui_equipment_merge_result_zh.png");
    Click(result->m_btn_BottomClose);
    Frames(2);
    EXPECT_EQ(UIMgr::Instance().GetWindow<GameUI::EquipmentSyntheticResultView>(), nullptr);
}

TEST_F(EquipmentMergeTest, MergeAllShowsWhatItMergedCentredThenTheRewards) {
    EquipmentSyntheticView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->m_btn_SynOneClick->IsInteractable()) << "nothing to merge";
    struct Case {
        int granted;
        int listed;
    };
    // Three alike pieces merge once; six merge into two, which merge with the first result, and the
    // row holds five at the most.
    const Case table[] = {{3, 3}, {6, 5}};
    // The order of the cases matters. The green piece made from the first three stays owned, and
    // the second case counts on it: six white pieces give two greens, and three greens give one
    // blue.
    for (const Case& c : table) {
        UIMgr::Instance().CloseAllWindows();
        Frames(2);
        for (int i = 0; i < c.granted; ++i) {
            Grant(kPistol, PropQuality::White);
        }
        view = Open();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->m_btn_SynOneClick->IsInteractable());
        Click(view->m_btn_SynOneClick);
        Frames(2);
        auto* merged = UIMgr::Instance().GetWindow<GameUI::SynthesisOneClickView>();
        ASSERT_NE(merged, nullptr);
        ASSERT_EQ(static_cast<int>(Equipment().GetSynMatList().size()), c.listed) << c.granted;
        const engine::SceneObject* glow =
            merged->m_animator_Main->Owner()->Find("CenterPanel/SyntheticPanel/Glow");
        ASSERT_NE(glow, nullptr);
        // Averages the x of the active cells, which must be the first ones of the row. A centred
        // row has its mean on the glow whatever the count; with three cells that is the middle
        // one.
        float sum = 0.0f;
        for (int i = 0; i < merged->m_tf_CellGet->ChildCount(); ++i) {
            const engine::SceneObject* slot = merged->m_tf_CellGet->Child(i);
            EXPECT_EQ(slot->ActiveSelf(), i < c.listed) << i;
            if (slot->ActiveSelf()) {
                sum += slot->Position().x;
            }
        }
        EXPECT_NEAR(sum / static_cast<float>(c.listed), glow->Position().x, 0.5f)
            << c.granted << " granted: the row is centred on the glow";
        // The window closes by itself between 1.35 s and 1.55 s after this point and the rewards
        // follow. The screenshot has to be taken before then, while merged still points to an open
        // window.
        if (c.granted == 3) {
            Seconds(1.35);
            EXPECT_NE(UIMgr::Instance().GetWindow<GameUI::SynthesisOneClickView>(), nullptr);
            Shoot(*merged, "ui_equipment_merge_all_zh.png");
            Seconds(0.2);
            EXPECT_EQ(UIMgr::Instance().GetWindow<GameUI::SynthesisOneClickView>(), nullptr);
            EXPECT_NE(UIMgr::Instance().GetWindow<GameUI::PropRewardView>(), nullptr);
        }
    }
}

TEST_F(EquipmentMergeTest, ScreenshotsInEnglish) {
    SetLanguage(DeviceLanguage::English);
    const int a = Grant(kPistol, PropQuality::Green);
    const int b = Grant(kPistol, PropQuality::Green);
    Grant(kPistol, PropQuality::Green);
    Grant(kLeather, PropQuality::Blue);
    EquipmentSyntheticView* view = Open();
    ASSERT_NE(view, nullptr);
    Tap(*view, a);
    Tap(*view, b);
    Shoot(*view, "ui_equipment_merge_en.png");
    // The third pistol's uid was not kept, so it is read from the list: accepted pieces b and c
    // come first and the base last, which puts c at index 1.
    Tap(*view, view->ShownList()[1].UID);
    view->OnSyntheticClick();
    // Long enough to pass the three-second wait, so the screenshot shows the result with its close
    // button.
    Seconds(3.2);
    auto* result = UIMgr::Instance().GetWindow<GameUI::EquipmentSyntheticResultView>();
    ASSERT_NE(result, nullptr);
    Shoot(*result, "ui_equipment_merge_result_en.png");
}

} // namespace
