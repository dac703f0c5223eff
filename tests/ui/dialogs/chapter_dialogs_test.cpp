/*
 * Covers the chapter carousel and the chapter chest window, along with the player progress that
 * feeds them. Each window test first builds a survival record, then opens a window and compares
 * its cards or chests with that record. Choosing a chapter writes it back to the player and the
 * combat tab redraws from there. Claiming chests moves a cursor of chapter and rank, and the ready
 * count must be refreshed before the windows show the result.
 */
#include "../lobby/LobbyFixture.h"

#include "engine/anim/Animator.h"
#include "engine/ui/ListView.h"
#include "meta/LobbyTables.h"
#include "ui/core/PropRewardView.h"
#include "ui/dialogs/ChapterChestView.h"
#include "ui/dialogs/SelectChapterView.h"
#include "ui/lobby/CombatWidget.h"

#include <string>

namespace {

using GameModule::ChangeReason;
using GameUI::ChapterChestView;
using GameUI::ChapterChestViewChest;
using GameUI::SelectChapterView;

class ChapterDialogTest : public LobbyTest {
protected:
    // A main-line record of chapter 1 that passed `chapters` chapters first.
    static void Survive(int chapters, int seconds) {
        // Survive(1, 10) clears chapter 1 and then records a failed run of 10 seconds in chapter
        // 2, which the first pass unlocked.
        for (int i = 0; i < chapters; ++i) {
            Player().OnSurvival(Player().GetRealUnLockChapter(), 100000, true);
        }
        Player().OnSurvival(Player().GetRealUnLockChapter(), seconds, false);
        // Refreshes the count of ready chests, which the tests read right after this call.
        Player().UpdateValue();
    }
    static SelectChapterView* OpenSelection() {
        auto* view = UIMgr::Instance().ShowWindow<SelectChapterView>();
        Seconds(1.0);
        return view;
    }
    static void SnapTo(SelectChapterView& view, int index) {
        view.ListView()->SnapTo(index);
        // Gives the scroll time to settle. The card it rests on can differ from the index asked
        // for, as with the spacers.
        Seconds(1.5);
    }
};

TEST_F(ChapterDialogTest, CardsShrinkAndFadeWithTheirDistanceFromTheCentre) {
    // The values fit 1 - distance / 1000 with a floor of 0.4: 400 gives 0.6, 600 gives 0.4, and
    // 700 would give 0.3 but is held at 0.4. The sign of the distance does not matter.
    const std::pair<float, float> table[] = {
        {0.0f, 1.0f}, {400.0f, 0.6f}, {-400.0f, 0.6f}, {600.0f, 0.4f}, {700.0f, 0.4f}};
    for (const auto& [distance, scale] : table) {
        EXPECT_FLOAT_EQ(SelectChapterView::CardScale(distance), scale) << distance;
    }
}

TEST_F(ChapterDialogTest, TheCarouselOpensOnTheChosenChapterAndOffersOnlyUnlockedOnes) {
    Survive(1, 10);
    Player().SetChapter(2);
    SelectChapterView* view = OpenSelection();
    ASSERT_NE(view, nullptr);
    // Index 0 is the leading spacer, so a chapter's index equals its number. With N chapters,
    // coming soon sits at N + 1 and the trailing spacer at N + 2.
    EXPECT_EQ(view->ListView()->ItemCount(), Player().GetAllChapterCount() + 3)
        << "two spacers and coming soon";
    EXPECT_EQ(view->LastSnapIndex(), 2);
    EXPECT_EQ(view->ListView()->NearestIndex(), 2);
    EXPECT_EQ(view->m_text_Title->GetText(), "2.幽暗墓园");
    EXPECT_TRUE(view->m_btn_Select->Owner()->ActiveSelf());
    Shoot(*view, "lobby_chapters_zh.png");

    // Only chapter 1 was cleared, so chapter 3 is still locked and shows its unlock condition in
    // place of the button.
    SnapTo(*view, 3);
    EXPECT_EQ(view->LastSnapIndex(), 3);
    EXPECT_FALSE(view->m_btn_Select->Owner()->ActiveSelf());
    EXPECT_TRUE(view->m_text_SelectTxt->Owner()->ActiveSelf());
    EXPECT_EQ(view->m_text_SelectTxt->GetText(), "通关第2章解锁");

    // A release on the leading spacer settles on chapter 1; past the end, on the coming-soon card.
    SnapTo(*view, 0);
    EXPECT_EQ(view->LastSnapIndex(), 1);
    // The last index is the trailing spacer, so the list has to come back by one card.
    SnapTo(*view, view->ListView()->ItemCount() - 1);
    EXPECT_EQ(view->LastSnapIndex(), Player().GetAllChapterCount() + 1);
    EXPECT_EQ(view->m_text_Title->GetText(), "新的挑战");
    // Coming soon is not a chapter, so it offers neither the button nor an unlock condition.
    EXPECT_FALSE(view->m_btn_Select->Owner()->ActiveSelf());
    EXPECT_FALSE(view->m_text_SelectTxt->Owner()->ActiveSelf());
    SetLanguage(DeviceLanguage::English);
    // Returns to an unlocked chapter, because the select button clicked below is hidden on the
    // coming-soon card.
    SnapTo(*view, 2);
    Shoot(*view, "lobby_chapters_en.png");

    Click(view->m_btn_Select);
    Frames(2);
    EXPECT_EQ(Player().GetChapter(), 2);
    EXPECT_EQ(UIMgr::Instance().GetWindow<SelectChapterView>(), nullptr);
}

TEST_F(ChapterDialogTest, SelectingStoresTheChapterAndTheCombatTabRedraws) {
    Survive(2, 10);
    // Starts on chapter 3, so the later choice of chapter 1 is a real change that the tab has to
    // pick up.
    Player().SetChapter(3);
    GameUI::MainLobbyView* lobby = OpenLobby();
    // Gives null if the lobby did not open on the combat tab, which the assertion below turns into
    // a clear failure.
    auto* combat = dynamic_cast<GameUI::CombatWidget*>(lobby->CurWeight());
    ASSERT_NE(combat, nullptr);
    Click(combat->m_btn_Chapter);
    auto* view = UIMgr::Instance().GetWindow<SelectChapterView>();
    ASSERT_NE(view, nullptr);
    Seconds(1.0);
    SnapTo(*view, 1);
    Click(view->m_btn_Select);
    Frames(2);
    EXPECT_EQ(Player().GetChapter(), 1);
    EXPECT_EQ(combat->m_text_Title->GetText(), "1.荒野边缘");
    EXPECT_EQ(combat->m_text_Desc->GetText(), "已通关") << "chapter 1 lies below the unlocked chapter";
}

// One row of chest states: the seconds survived in chapter 1, the claims already made and the
// ready count expected from them. The arrays are indexed by chest rank.
struct ChestCase {
    int seconds;
    int claims;
    int ready;
    const char* states[3];
    bool collect[3];
    bool opened[3];
};

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class ChestStateTest : public ChapterDialogTest, public ::testing::WithParamInterface<ChestCase> {};

TEST_P(ChestStateTest, ChestsShowTheirStateFromTheCursorAndTheReadyCount) {
    const ChestCase& c = GetParam();
    Survive(0, c.seconds);
    // Each claim moves the cursor on by one chest, so the ready count is refreshed only after the
    // loop.
    for (int i = 0; i < c.claims; ++i) {
        Player().CollectReward();
    }
    Player().UpdateValue();
    ASSERT_EQ(Player().IsHaveChapterChest(), c.ready);
    auto* view = UIMgr::Instance().ShowWindow<ChapterChestView>();
    ASSERT_NE(view, nullptr);
    Frames(30);
    ASSERT_EQ(view->Chests().size(), 3u);
    // With 130 seconds the marks at 60 and 120 are reached, and one claim leaves one ready: chest
    // 0 is opened, chest 1 can be collected and chest 2 still waits. With 70 seconds and one
    // claim, nothing is left to collect.
    for (std::size_t rank = 0; rank < 3; ++rank) {
        const ChapterChestViewChest& chest = view->Chests()[rank];
        // Every chest has an array of animators, and the one at the chest's own rank is the one
        // checked.
        ASSERT_NE(chest.AnimArr[rank], nullptr);
        EXPECT_EQ(chest.AnimArr[rank]->CurrentState(), c.states[rank]) << "chest " << rank;
        EXPECT_EQ(chest.CollectBtn->Interactable(), c.collect[rank]) << "chest " << rank;
        EXPECT_EQ(chest.TagObj->ActiveSelf(), c.opened[rank]) << "chest " << rank;
    }
    EXPECT_EQ(view->m_btn_Receive->Interactable(), c.ready > 0);
    EXPECT_EQ(view->Chests()[0].TitleTxt->GetText(), "章节1");
    EXPECT_EQ(view->Chests()[1].DescTxt->GetText(), "生存超过2分钟才可领取");
}

// Chapter 1's marks are 60, 120 and 180 seconds.
INSTANTIATE_TEST_SUITE_P(
    Cursor, ChestStateTest,
    ::testing::Values(
        ChestCase{130, 1, 1, {"Chest_1", "Chest_3", "Chest_2"}, {false, true, false}, {true, false, false}},
        ChestCase{70, 1, 0, {"Chest_1", "Chest_2", "Chest_2"}, {false, false, false}, {true, false, false}},
        ChestCase{
            10, 0, 0, {"Chest_2", "Chest_2", "Chest_2"}, {false, false, false}, {false, false, false}}));

TEST_F(ChapterDialogTest, AMarkOfNinetySecondsReadsOneMinute) {
    Survive(2, 10);
    ASSERT_EQ(Player().GetRewardChapter(), 1);
    // Three chests per chapter, so six claims take the cursor from chapter 1 past chapter 2 to
    // chapter 3.
    for (int i = 0; i < 6; ++i) {
        Player().CollectReward();
    }
    ASSERT_EQ(Player().GetRewardChapter(), 3);
    auto* view = UIMgr::Instance().ShowWindow<ChapterChestView>();
    ASSERT_NE(view, nullptr);
    Frames(2);
    // Minutes are cut down to whole ones: 90 / 60 reads as 1, not 2.
    EXPECT_EQ(view->Chests()[0].DescTxt->GetText(), "生存超过1分钟才可领取");
}

TEST_F(ChapterDialogTest, ClaimingAllOpensTheRewardsOnceTheReadyCountChanges) {
    // 200 seconds is past the last mark of 180, so all three chests are ready.
    Survive(0, 200);
    ASSERT_EQ(Player().IsHaveChapterChest(), 3);
    // Taken before the claim, so the check below measures only what the chests paid.
    const float diamonds = Player().Diamonds().Value();
    auto* view = UIMgr::Instance().ShowWindow<ChapterChestView>();
    ASSERT_NE(view, nullptr);
    Frames(30);
    Shoot(*view, "lobby_chests_zh.png");
    SetLanguage(DeviceLanguage::English);
    EXPECT_EQ(view->Chests()[2].DescTxt->GetText(), "Survive 3 min to claim");
    Shoot(*view, "lobby_chests_en.png");
    Click(view->m_btn_Receive);
    // Must be checked before any frame runs, since the reward window opens only once the new count
    // is noticed.
    EXPECT_EQ(UIMgr::Instance().GetWindow<GameUI::PropRewardView>(), nullptr)
        << "the count is recounted later";
    Frames(2);
    EXPECT_NE(UIMgr::Instance().GetWindow<GameUI::PropRewardView>(), nullptr);
    EXPECT_EQ(Player().Diamonds().Value(), diamonds + 60.0f);
    // With its three chests claimed, chapter 1 is finished and the cursor stands at the next
    // chapter.
    EXPECT_EQ(Player().GetRewardChapter(), 2);
    EXPECT_EQ(Player().IsHaveChapterChest(), 0);
    EXPECT_FALSE(view->m_btn_Receive->Interactable());

    // A chest's own button claims once per refresh: a second tap before it does nothing.
    UIMgr::Instance().CloseWindow<GameUI::PropRewardView>();
    Player().OnSurvival(1, 100000, true);
    // 70 seconds in chapter 2 makes just its first chest ready, which gives the double tap a
    // single chest to claim.
    Player().OnSurvival(2, 70, false);
    Player().UpdateValue();
    Frames(2);
    ASSERT_EQ(Player().IsHaveChapterChest(), 1);
    // Chests() gives read-only access, so the const is cast away to call the tap handler directly.
    ChapterChestViewChest& first = const_cast<ChapterChestViewChest&>(view->Chests()[0]);
    first.OnItemClick();
    // No frame runs between the two taps, so the window has had no chance to refresh.
    first.OnItemClick();
    // The cursor stood at rank 0 of chapter 2, so rank 1 means exactly one claim went through.
    EXPECT_EQ(Player().GetRewardRank(), 1);
}

} // namespace
