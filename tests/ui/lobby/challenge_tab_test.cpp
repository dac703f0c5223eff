/*
 * Checks the lobby's challenge tab, from the stepwise build of its chapter list to the state and
 * clicks of the three rank nodes in a row. Tests first shape progress through the player and
 * challenge modules, then open the lobby and switch to the tab, which builds its list after a
 * slide. Row 0 is chapter 1, while ranks count from 0 in nodes and module alike. A row can be read
 * while the list shows it, so tests scroll before they look at one further down.
 */
#include "LobbyFixture.h"

#include "engine/anim/Animator.h"
#include "engine/ui/ListView.h"
#include "meta/ChallengeModule.h"
#include "ui/core/PropRewardView.h"
#include "ui/dialogs/ChallengeStartView.h"
#include "ui/dialogs/MessageTipView.h"
#include "ui/lobby/ChallengeWidget.h"

#include <string>
#include <vector>

namespace {

using GameUI::ChallengeWeightItem;
using GameUI::ChallengeWeightRankItem;
using GameUI::ChallengeWidget;
using GameUI::MainLobbyView;

class ChallengeTabTest : public LobbyTest {
protected:
    static GameModule::ChallengeModule& Challenge() {
        return GameModule::ModuleCenter::Instance().ChallengeModule();
    }
    // Each pass asks for the highest unlocked chapter again, since winning one unlocks the next:
    // three passes win chapters 1, 2 and 3.
    static void PassChapters(int chapters) {
        for (int i = 0; i < chapters; ++i) {
            Player().OnSurvival(Player().GetRealUnLockChapter(), 100000, true);
        }
    }
    // The lobby switched to the challenge tab, its list not built yet.
    ChallengeWidget* EnterTab() {
        Unlock({1005});
        lobby = OpenLobby();
        Click(lobby->m_btn_Challenge);
        return dynamic_cast<ChallengeWidget*>(lobby->CurWeight());
    }
    ChallengeWidget* OpenTab() {
        ChallengeWidget* tab = EnterTab();
        // One second covers the 0.4 s slide and the build steps after it, so the rows are ready to
        // read.
        Seconds(1.0);
        return tab;
    }
    static ChallengeWeightItem* Row(const ChallengeWidget& tab, int index) {
        engine::SceneObject* item = tab.ListView()->ShownItem(index);
        return item == nullptr ? nullptr : item->GetComponent<ChallengeWeightItem>();
    }
    // Gives null for a row that is not shown. The rank indexes ItemArr directly and has to be 0 to
    // 2.
    static ChallengeWeightRankItem* Node(const ChallengeWidget& tab, int index, int rank) {
        ChallengeWeightItem* row = Row(tab, index);
        return row == nullptr ? nullptr : row->ItemArr[static_cast<std::size_t>(rank)].Get();
    }
    static void ClickNode(const ChallengeWidget& tab, int index, int rank) {
        ChallengeWeightRankItem* node = Node(tab, index, rank);
        ASSERT_NE(node, nullptr) << "row " << index << " rank " << rank;
        Click(node->Owner()->GetComponent<engine::Button>());
    }
    static bool Shown(const engine::Handle<engine::SceneObject>& part) {
        return part.Get() != nullptr && part.Get()->ActiveSelf();
    }

    MainLobbyView* lobby = nullptr;
};

// The result lists the row counts shown before the full size, which is not part of it: 6 gives 1
// to 5, while 7 stops at 3 and goes straight to 7. Sizes 0 and 1 need no step before the full one.
TEST_F(ChallengeTabTest, ShortLinesGrowOneRowPerStepAndLongOnesJumpAfterThree) {
    const std::pair<int, std::vector<int>> table[] = {
        {0, {}}, {1, {}}, {3, {1, 2}}, {6, {1, 2, 3, 4, 5}}, {7, {1, 2, 3}}, {40, {1, 2, 3}}};
    for (const auto& [size, counts] : table) {
        EXPECT_EQ(ChallengeWidget::StepCounts(size), counts) << size;
    }
}

TEST_F(ChallengeTabTest, TheListIsBuiltAfterTheSlideAndEndsWithTheLockedRow) {
    PassChapters(3);
    ChallengeWidget* tab = EnterTab();
    ASSERT_NE(tab, nullptr);
    std::vector<int> seen{tab->ListView()->ItemCount()};
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        if (tab->ListView()->ItemCount() != seen.back()) {
            seen.push_back(tab->ListView()->ItemCount());
            // The loop counts from 0, so 23 is the 24th frame, and 24 frames at 60 a second are
            // 0.4 s.
            EXPECT_GE(frame, 23) << "nothing before the 0.4 s slide";
        }
    }
    // The counts 1 and 2 are those of StepCounts(3); the last step brings the third chapter
    // together with the locked row, hence the jump from 2 to 4.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 4})) << "three chapters and the locked fourth";
    EXPECT_EQ(Row(*tab, 0)->TitleTxt->GetText(), "—— 1.荒野边缘 ——");
    // Row gives null for items out of view, so the locked row is scrolled in first. Rows 1 and 2
    // have to stay in view too, as they are read below.
    tab->ListView()->ScrollToIndex(3);
    Frames(1);
    ChallengeWeightItem* locked = Row(*tab, 3);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->TitleTxt->GetText(), "通关第4章解锁");
    EXPECT_FALSE(Shown(locked->RankGroup));
    EXPECT_TRUE(Shown(locked->LockIconObj));
    EXPECT_TRUE(Shown(Row(*tab, 2)->HightBgObj)) << "the newest chapter is highlighted";
    EXPECT_FALSE(Shown(Row(*tab, 1)->HightBgObj));
}

// One case: chapters passed, rows expected and the title of the last row. While chapters remain
// there are passed + 1 rows, so 0 passed gives a single locked row; after all 5 no chapter is left
// to lock, and the list stays at 5.
struct LineEnd {
    int passed;
    int rows;
    const char* lastTitle;
};

class ChallengeLineEndTest : public ChallengeTabTest, public ::testing::WithParamInterface<LineEnd> {};

TEST_P(ChallengeLineEndTest, TheLockedRowFollowsThePassedChaptersWhileChaptersRemain) {
    const LineEnd& c = GetParam();
    PassChapters(c.passed);
    ChallengeWidget* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->ListView()->ItemCount(), c.rows);
    tab->ListView()->ScrollToIndex(c.rows - 1);
    Frames(1);
    ASSERT_NE(Row(*tab, c.rows - 1), nullptr);
    EXPECT_EQ(Row(*tab, c.rows - 1)->TitleTxt->GetText(), c.lastTitle);
}

// The shipped line has five chapters.
INSTANTIATE_TEST_SUITE_P(Lines, ChallengeLineEndTest,
                         ::testing::Values(LineEnd{0, 1, "通关第1章解锁"},
                                           LineEnd{5, 5, "—— 5.末日之门 ——"}));

TEST_F(ChallengeTabTest, RankNodesShowTheirLockClaimAndPlayState) {
    PassChapters(2);
    Challenge().AddChapterRank(1, 0);
    Challenge().AddChapterRank(1, 1);
    Challenge().GetChapterReward(1, 0);
    ChallengeWidget* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    Seconds(0.1);
    // Exactly one flag is set per node: locked, already collected, waiting to be collected, or lit
    // as the next to play. A rank opens once the one before it is passed, so chapter 1 is lit at
    // rank 2 and chapter 2 at rank 0.
    struct Expect {
        int row, rank;
        bool locked, collected, collect, lit;
    };
    const Expect table[] = {{0, 0, false, true, false, false}, {0, 1, false, false, true, false},
                            {0, 2, false, false, false, true}, {1, 0, false, false, false, true},
                            {1, 1, true, false, false, false}, {1, 2, true, false, false, false}};
    for (const Expect& e : table) {
        SCOPED_TRACE(testing::Message() << "row " << e.row << " rank " << e.rank);
        ChallengeWeightRankItem* node = Node(*tab, e.row, e.rank);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(Shown(node->LockTxtObj), e.locked);
        EXPECT_EQ(Shown(node->CollectedTxtObj), e.collected);
        EXPECT_EQ(Shown(node->CollectObj), e.collect);
        // The bright colour belongs to the rank to be played next; one whose reward is waiting is
        // masked too and stands out by its chest.
        EXPECT_EQ(node->IconImg->GetColor(),
                  e.lit ? ChallengeWeightRankItem::HightColor : ChallengeWeightRankItem::MaskColor);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(node->StartObjArr[i]->ActiveSelf(), i == e.rank) << "stars " << i;
            EXPECT_EQ(node->ChestAnimArr[i]->Owner()->ActiveSelf(), e.collect && i == e.rank)
                << "chest " << i;
        }
    }
}

TEST_F(ChallengeTabTest, ClicksPlayTheNextRankRefuseLaterOnesAndClaimPassedOnesOnce) {
    PassChapters(2);
    Challenge().AddChapterRank(1, 0);
    ChallengeWidget* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    // Read before the first click as the base for both checks: 50 more after the claim, and still
    // just 50 more after the replay.
    const float diamonds = Player().Diamonds().Value();

    // Chapter 2 has passed nothing: its rank 1 is out of reach.
    ClickNode(*tab, 1, 1);
    EXPECT_EQ(LastTip(), "请先通过上一难度的挑战");
    EXPECT_EQ(UIMgr::Instance().GetWindow<GameUI::ChallengeStartView>(), nullptr);

    ClickNode(*tab, 1, 0);
    auto* start = UIMgr::Instance().GetWindow<GameUI::ChallengeStartView>();
    ASSERT_NE(start, nullptr);
    Frames(2);
    EXPECT_EQ(start->CurChapter(), 2);
    EXPECT_EQ(start->CurRank(), 0);
    UIMgr::Instance().CloseWindow<GameUI::ChallengeStartView>();
    Frames(2);

    // Chapter 1's passed rank 0 holds 50 diamonds, granted once; the next click replays it.
    ClickNode(*tab, 0, 0);
    EXPECT_EQ(Player().Diamonds().Value(), diamonds + 50.0f);
    EXPECT_NE(UIMgr::Instance().GetWindow<GameUI::PropRewardView>(), nullptr);
    EXPECT_TRUE(Shown(Node(*tab, 0, 0)->CollectedTxtObj)) << "the row is drawn again";
    UIMgr::Instance().CloseWindow<GameUI::PropRewardView>();
    Frames(2);
    ClickNode(*tab, 0, 0);
    EXPECT_EQ(Player().Diamonds().Value(), diamonds + 50.0f);
    EXPECT_EQ(Challenge().GetFocusChapter(), 1);
    EXPECT_EQ(Challenge().GetFocusRank(), 0);
    EXPECT_NE(UIMgr::Instance().GetWindow<GameUI::ChallengeStartView>(), nullptr);
}

TEST_F(ChallengeTabTest, EachRedrawReadsTheLineFromTheModule) {
    PassChapters(5);
    // Chapter 1 is passed and claimed in all three ranks, so nothing is left to do in row 0 and
    // the list opens scrolled to row 1, chapter 2.
    for (int rank = 0; rank < 3; ++rank) {
        Challenge().AddChapterRank(1, rank);
        Challenge().GetChapterReward(1, rank);
    }
    ChallengeWidget* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->ListView()->ShownIndices().front(), 1) << "scrolled to the first chapter still open";

    // A rank passed after the build shows on the next redraw.
    Challenge().AddChapterRank(2, 0);
    tab->Refresh(false);
    EXPECT_TRUE(Shown(Node(*tab, 1, 0)->CollectObj));

    // Re-entering scrolls back to the focus row without building the list again.
    Click(lobby->m_btn_Combat);
    Seconds(1.0);
    Click(lobby->m_btn_Challenge);
    // One frame is too short for the slide and the build steps, so the full count of 5 below shows
    // that the earlier list was kept.
    Frames(1);
    EXPECT_EQ(lobby->CurWeight(), tab);
    EXPECT_EQ(tab->ListView()->ItemCount(), 5);
    EXPECT_EQ(tab->ListView()->ShownIndices().front(), 1);
}

// The progress puts the node states into one picture: chapter 1 has a claimed, a claimable and a
// playable rank, chapter 2 a claimable and a playable one, chapter 3 its first rank open, and the
// fourth row is locked.
TEST_F(ChallengeTabTest, TheTabIsCapturedInChineseAndEnglish) {
    PassChapters(3);
    Challenge().AddChapterRank(1, 0);
    Challenge().AddChapterRank(1, 1);
    Challenge().GetChapterReward(1, 0);
    Challenge().AddChapterRank(2, 0);
    ChallengeWidget* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    Seconds(0.5);
    Shoot(*lobby, "lobby_challenge_zh.png");
    SetLanguage(DeviceLanguage::English);
    Frames(2);
    EXPECT_EQ(Row(*tab, 0)->TitleTxt->GetText(), "—— 1.Edge of the Wilds ——");
    Shoot(*lobby, "lobby_challenge_en.png");
}

} // namespace
