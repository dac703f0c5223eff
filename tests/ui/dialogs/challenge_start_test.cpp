/*
 * Checks the dialog that starts a chapter challenge: its debuff lines, its reward cells, the
 * switch into battle and its look in two languages. The tests first build the same progress, then
 * put the focus on a chapter and rank and open the window, which draws itself from that focus. The
 * start test follows the data further, from the button through the entry event to the record that
 * the attribute bridge hands to the battle.
 */
#include "../lobby/LobbyFixture.h"

#include "meta/AttributeBridgeManager.h"
#include "meta/ChallengeModule.h"
#include "shell/GameEntryDefine.h"
#include "shell/GameEvents.h"
#include "ui/core/EquipmentItem.h"
#include "ui/dialogs/ChallengeStartView.h"

#include <string>
#include <vector>

namespace {

using AttributeBridge::AttributeBridgeManager;
using AttributeBridge::BattleType;
using GameUI::ChallengeStartView;

class ChallengeStartTest : public LobbyTest {
protected:
    static GameModule::ChallengeModule& Challenge() {
        return GameModule::ModuleCenter::Instance().ChallengeModule();
    }
    // Chapters 1 and 2 passed; chapter 1's ranks 0 and 1 passed, rank 0's reward taken.
    static void PlayedSome() {
        for (int i = 0; i < 2; ++i) {
            // The unlocked chapter is read again on each pass, so the first pass clears chapter 1
            // and the second clears chapter 2.
            Player().OnSurvival(Player().GetRealUnLockChapter(), 100000, true);
        }
        Challenge().AddChapterRank(1, 0);
        Challenge().AddChapterRank(1, 1);
        // Comes after rank 0 is recorded as passed, since the reward being claimed belongs to that
        // rank.
        Challenge().GetChapterReward(1, 0);
    }
    static ChallengeStartView* Open(int chapter, int rank) {
        // The focus is set before the window is shown, because the window takes its chapter and
        // rank from there.
        Challenge().SetFocusChapter(chapter, rank);
        auto* view = UIMgr::Instance().ShowWindow<ChallengeStartView>();
        Frames(30);
        return view;
    }
    static std::vector<std::string> ShownBuffTexts(const ChallengeStartView& view) {
        std::vector<std::string> texts;
        for (const auto& slot : view.BuffSlots()) {
            // Hidden slots are skipped, so text left in them does not count. The result keeps slot
            // order but does not tell where a gap was.
            if (slot.slot->ActiveSelf()) {
                texts.push_back(slot.text->GetText());
            }
        }
        return texts;
    }
};

TEST_F(ChallengeStartTest, EachRankShowsItsOwnDebuffsAndHidesTheSpareSlots) {
    PlayedSome();
    struct Case {
        int chapter, rank;
        std::vector<std::string> texts;
    };
    // The rows show one, three and two lines out of five slots, so each row also covers slots that
    // must stay hidden.
    const Case table[] = {
        {1, 0, {"怪物生命提高<color=#2EEEFF>50%</color>"}},
        {1,
         2,
         {"怪物生命提高<color=#2EEEFF>50%</color>", "怪物伤害提高<color=#2EEEFF>50%</color>",
          "每次额外出现<color=#2EEEFF>1</color>个首领"}},
        {2, 1, {"怪物移动速度提高<color=#2EEEFF>20%</color>", "视野范围缩小<color=#2EEEFF>40%</color>"}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter << " rank " << c.rank);
        ChallengeStartView* view = Open(c.chapter, c.rank);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->BuffSlots().size(), 5u);
        EXPECT_EQ(ShownBuffTexts(*view), c.texts);
        EXPECT_EQ(view->m_text_Title->GetText(), "章节 " + std::to_string(c.chapter));
        // Closed after each row so that the next Open shows the window again with the new focus.
        UIMgr::Instance().CloseWindow<ChallengeStartView>();
        Frames(2);
    }
}

TEST_F(ChallengeStartTest, AnEntryWithoutADebuffRowLeavesOnlyItsSlotHidden) {
    PlayedSome();
    ChallengeStartView* view = Open(1, 1);
    ASSERT_NE(view, nullptr);
    // Entry 9999 has no debuff row. Entries 2 and 6 keep slots 0 and 2, and the gap at slot 1 is
    // not closed up.
    view->ShowBuffs({2, 9999, 6});
    EXPECT_EQ(ShownBuffTexts(*view), (std::vector<std::string>{"怪物移动速度提高<color=#2EEEFF>20%</color>",
                                                               "经验掉落减少<color=#2EEEFF>30%</color>"}));
    // The text list looks the same with or without a gap, so slot 1 is checked on its own.
    EXPECT_FALSE(view->BuffSlots()[1].slot->ActiveSelf());
    // An empty list must also clear the slots filled by the call before.
    view->ShowBuffs({});
    EXPECT_TRUE(ShownBuffTexts(*view).empty());
}

TEST_F(ChallengeStartTest, ATakenRewardShowsMaskedAndSelected) {
    PlayedSome();
    struct Case {
        int chapter, rank;
        std::size_t cells;
        bool taken;
    };
    // PlayedSome claimed rank 0 of chapter 1 and never passed rank 2, so one case is taken and the
    // other is not.
    for (const Case& c : {Case{1, 0, 1, true}, Case{1, 2, 2, false}}) {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank);
        ChallengeStartView* view = Open(c.chapter, c.rank);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->RewardCells().size(), 3u);
        for (std::size_t i = 0; i < view->RewardCells().size(); ++i) {
            EquipmentItem* cell = view->RewardCells()[i];
            // With two rewards, cells 0 and 1 are active and cell 2 is hidden. The marks are then
            // read only on the active cells.
            ASSERT_EQ(cell->Owner()->ActiveSelf(), i < c.cells) << "cell " << i;
            if (i < c.cells) {
                EXPECT_EQ(cell->Parts().selected.Get()->ActiveSelf(), c.taken) << "cell " << i;
                EXPECT_EQ(cell->Parts().mask.Get()->ActiveSelf(), c.taken) << "cell " << i;
            }
        }
        UIMgr::Instance().CloseWindow<ChallengeStartView>();
        Frames(2);
    }
}

TEST_F(ChallengeStartTest, StartingPaysNoEnergyAndEntersTheFocusedChallenge) {
    PlayedSome();
    // A known, non-zero amount, so any charge made by the start button would show in the check
    // below.
    Player().Enegry().SetValue(3, GameModule::ChangeReason::Normal);
    ChallengeStartView* view = Open(2, 0);
    ASSERT_NE(view, nullptr);
    std::vector<GameDefine::GameEntryDefine> entries;
    // Starts as true so that the later check fails if the handler never runs.
    bool openAtSwitch = true;
    auto entry = engine::EventBus::Instance().Subscribe(
        GameEvents::GameEntryEvent::Get().OnChangeEntry, [&](GameDefine::GameEntryDefine target) {
            entries.push_back(target);
            // Sampled inside the event, because after the click it would be too late to tell
            // whether the dialog closed before or after the switch.
            openAtSwitch = UIMgr::Instance().GetWindow<ChallengeStartView>() != nullptr;
        });
    Click(view->m_btn_Start);
    // Comparing the whole list also catches a second switch from the same click.
    EXPECT_EQ(entries, (std::vector<GameDefine::GameEntryDefine>{GameDefine::GameEntryDefine::Battle}));
    EXPECT_FALSE(openAtSwitch) << "the dialog closes before the switch";
    EXPECT_EQ(Player().Enegry().Value(), 3.0f);
    AttributeBridgeManager& bridge = AttributeBridgeManager::Instance();
    EXPECT_EQ(bridge.GetCurType(), BattleType::Challenge);
    EXPECT_TRUE(bridge.IsTA);
    // Read after the click, so it shows that the focus set by Open(2, 0) reached the battle's
    // data.
    const AttributeBridge::OutSideAttributeInfo record = bridge.GetNewAllOutSideAttributeInfo();
    EXPECT_EQ(record.EchoInfo.Type, BattleType::Challenge);
    EXPECT_EQ(record.EchoInfo.Chapter, 2);
    EXPECT_EQ(record.EchoInfo.ChallengeRank, 0);
    // Entry 2 is the debuff shown as 20% faster monsters in the slot test above.
    EXPECT_EQ(record.ExtraEntryArr, (std::vector<int>{2}));
}

TEST_F(ChallengeStartTest, TheDialogIsCapturedInChineseAndEnglish) {
    PlayedSome();
    ChallengeStartView* view = Open(1, 2);
    ASSERT_NE(view, nullptr);
    Shoot(*view, "ui_challenge_start_zh.png");
    // Switched while the window is open, so the English texts below show that it redraws without
    // being reopened.
    SetLanguage(DeviceLanguage::English);
    Frames(2);
    EXPECT_EQ(view->m_text_Title->GetText(), "Chapter 1");
    EXPECT_EQ(ShownBuffTexts(*view).front(), "Monster HP <color=#2EEEFF>+50%</color>");
    Shoot(*view, "ui_challenge_start_en.png");
    UIMgr::Instance().CloseWindow<ChallengeStartView>();
    Frames(2);
    // Rank 0 is the one whose reward was taken, so this capture shows the masked cell.
    Open(1, 0);
    Shoot(*UIMgr::Instance().GetWindow<ChallengeStartView>(), "ui_challenge_start_taken_en.png");
}

} // namespace
