/*
 * Checks the talent tab: the state of its rows, the tip that offers an unlock, where the list
 * scrolls on entry, and the labels in two languages. Reach first brings the player to a level and
 * a number of bought rows through the talent module itself, then OpenTab opens the lobby on that
 * state. ClickNode scrolls to a row and opens its tip, from which the tests press the unlock
 * button or close it. Tests count rows from 1, while the list counts from 0, and Row and Show
 * convert between them.
 */
#include "LobbyFixture.h"

#include "engine/ui/ListView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/lobby/TalentWidget.h"

#include <string>

namespace {

using GameModule::ChangeReason;
using GameUI::TalentItemInfo;
using GameUI::TalentType;
using GameUI::TalentWeightItem;
using GameUI::TalentWidget;

// Puts the player, the talent module and the lobby into a known state, and reads the geometry of
// the tip that the tests compare.
class TalentTabTest : public LobbyTest {
protected:
    static GameModule::TalentModule& Talent() { return GameModule::ModuleCenter::Instance().TalentModule(); }
    // The player at `level` with plenty of both currencies; the first rows of each track bought.
    static void Reach(int level, int normal, int vital) {
        // Level and currencies come before the unlocks, which depend on them. Rows are only ever
        // added: a player already past the wanted row keeps what they have.
        Player().Level().SetValue(static_cast<float>(level), ChangeReason::Normal);
        Player().GoldCoin().SetValue(1000000, ChangeReason::Normal);
        Player().TalentPoint().SetValue(100, ChangeReason::Normal);
        while (Talent().LastUnlocked(TalentType::Normal) < normal) {
            // The assertion also ends the loop. A refused unlock would leave LastUnlocked where it
            // is, and the loop would never finish.
            ASSERT_TRUE(Talent().UnLockTalent(Talent().GetNextIndex(TalentType::Normal), TalentType::Normal));
        }
        // LastUnlocked gives a row number and not a count, so a vital of 5 buys a single talent,
        // the one on row 5, and 10 would buy two.
        while (Talent().LastUnlocked(TalentType::Vital) < vital) {
            ASSERT_TRUE(Talent().UnLockTalent(Talent().GetNextIndex(TalentType::Vital), TalentType::Vital));
        }
    }
    // Fills the lobby field, which tests use for switching tabs and for pictures. Returns null
    // when the current tab is not the talent tab, so callers assert the result.
    TalentWidget* OpenTab() {
        Unlock({1004});
        lobby = OpenLobby();
        Click(lobby->m_btn_Talent);
        Seconds(1.0);
        return dynamic_cast<TalentWidget*>(lobby->CurWeight());
    }
    // Row 1 is the list's index 0. Callers assert the pointer or bring the row into view first.
    static TalentWeightItem* Row(const TalentWidget& tab, int row) { return tab.ShownRow(row - 1); }
    static void Show(TalentWidget& tab, int row) {
        // One frame after the scroll lets the list place its rows before anything looks them up.
        tab.ListView()->ScrollToIndex(row - 1);
        Frames(1);
    }
    // Leaves the tip open at full size: the 0.3 s wait covers its growth. A failed lookup ends
    // only this helper, so the checks in the calling test still run.
    static void ClickNode(TalentWidget& tab, int row, TalentType type) {
        Show(tab, row);
        TalentWeightItem* item = Row(tab, row);
        ASSERT_NE(item, nullptr) << row;
        const TalentWeightItem::Track& track = type == TalentType::Normal ? item->Normal : item->Vital;
        Click(track.IconImg->Owner()->GetComponent<engine::Button>());
        Seconds(0.3);
    }
    // A handle that is not set counts as hidden, so a row without the part passes the same check
    // as a row that has it switched off.
    static bool Shown(const engine::Handle<engine::SceneObject>& part) {
        return part.Get() != nullptr && part.Get()->ActiveSelf();
    }
    // The tip is closed by shrinking and its object stays active, so its scale tells open (1) from
    // closed (0).
    static float TipScale(const TalentWidget& tab) { return tab.m_go_InfoTip->LocalScale().x; }
    static float BubbleHeight(const TalentWidget& tab) {
        return tab.m_go_InfoTip2->GetComponent<engine::RectTransform>()->Height();
    }
    // The bubble's bottom edge over the node it was opened from, in the tip's parent's space.
    static float BubbleBottomOverNode(const TalentWidget& tab, const engine::SceneObject& node) {
        // Both heights are taken in the space of the tip's parent, so the list's scroll drops out.
        // Half the height is subtracted because the bubble's position is taken as its middle. With
        // the tip 100 above the node, the bubble at 150 and a height of 200, the edge is 100 + 150
        // - 100 = 150 above the node.
        const engine::SceneObject& holder = *tab.m_go_InfoTip->Parent();
        const float tipOverNode =
            tab.m_go_InfoTip->LocalPosition().y - holder.InverseTransformPoint(node.Position()).y;
        return tipOverNode + tab.m_go_InfoTip2->LocalPosition().y - BubbleHeight(tab) * 0.5f;
    }

    GameUI::MainLobbyView* lobby = nullptr;
};

TEST_F(TalentTabTest, RowsReadTheirStateFromTheUnlockedRowsAndTheLevel) {
    // Level 3 reaches row 6; vital rows are 5, 10, 15 and 20.
    Reach(3, 5, 5);
    TalentWidget* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    struct Case {
        int row;
        TalentItemInfo info;
    };
    // The rows cover the first one, a bought one, the last bought one with its vital talent, the
    // next normal one, the next vital one and the end of the ladder. The values are matched to the
    // fields by position, so adding or moving a field in TalentItemInfo means going through every
    // entry.
    const Case table[] = {
        {1,
         {true, false, true, 1, 9101, 1, true, true, false, false, 0, 0, true, false, false, false, false}},
        {3, {true, true, true, 3, 9103, 2, true, true, false, false, 0, 0, true, false, false, false, false}},
        {5,
         {true, true, true, 5, 9102, 3, true, false, false, true, 10101, 9201, true, true, false, false,
          false}},
        {6, {false, true, true, 6, 9103, 0, false, false, true, true, 0, 0, false, false, true, true, false}},
        {10,
         {false, true, true, 10, 9101, 0, false, false, true, true, 10102, 9202, false, false, false, false,
          false}},
        {20,
         {false, true, false, 20, 9102, 0, false, false, true, false, 10105, 9204, false, false, false, false,
          false}},
    };
    for (const Case& c : table) {
        EXPECT_EQ(tab->GetItemInfo(c.row), c.info) << "row " << c.row;
    }
    // The vital track's next row is 10, which level 3 does not reach.
    Player().Level().SetValue(5, ChangeReason::Normal);
    // Level 5 reaches row 10, and the vital talent before it, on row 5, is bought. Normal rows 6
    // to 10 are still locked, so the vital track does not wait for the normal one.
    EXPECT_TRUE(tab->GetItemInfo(10).IsCanUnlockVital) << "read from the module on each use";
}

TEST_F(TalentTabTest, TheLadderEndsWithTwoFillerRowsLitOnceEveryTalentIsUnlocked) {
    // Two normal rows short of the end, at a level that reaches row 20, so the test can buy the
    // last two through the tip.
    Reach(10, 18, 0);
    TalentWidget* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    // Twenty talent rows and the two fillers.
    ASSERT_EQ(tab->ListView()->ItemCount(), 22);
    Show(*tab, 22);
    for (int row : {21, 22}) {
        ASSERT_NE(Row(*tab, row), nullptr);
        EXPECT_FALSE(Shown(Row(*tab, row)->Normal.Column)) << row;
        EXPECT_EQ(Row(*tab, row)->HightImg->GetColor(), TalentWidget::maskColor) << row;
    }

    // Unlocking row 19 redraws row 20 as a talent row; unlocking row 20 lights the fillers.
    ClickNode(*tab, 19, TalentType::Normal);
    ASSERT_TRUE(tab->m_go_BtnGroup->ActiveSelf());
    Click(tab->m_btn_InfoUnlock);
    EXPECT_EQ(Talent().LastUnlocked(TalentType::Normal), 19);
    // Row is asked again after each unlock, so the checks read the row as it is drawn now.
    EXPECT_TRUE(Row(*tab, 20)->talentInfo.IsCanUnlockNorm);
    EXPECT_TRUE(Shown(Row(*tab, 20)->Normal.Column));
    ClickNode(*tab, 20, TalentType::Normal);
    Click(tab->m_btn_InfoUnlock);
    // Gives the colour fade time to finish before the colours are compared.
    Seconds(1.0);
    // True although no vital talent was bought: finishing the normal track is enough.
    EXPECT_TRUE(Talent().AllUnLock());
    EXPECT_TRUE(Shown(Row(*tab, 20)->LimitLineObj));
    // The limit line belongs to the last unlocked row alone, so it has to leave row 19 when row 20
    // takes it.
    EXPECT_FALSE(Shown(Row(*tab, 19)->LimitLineObj)) << "the rows above are drawn again";
    const engine::Color faded = Row(*tab, 20)->HightImg->GetColor();
    EXPECT_NEAR(faded.b, TalentWidget::hightColor.b, 1e-4f) << "faded in";
    EXPECT_NEAR(faded.a, TalentWidget::hightColor.a, 1e-4f) << "faded in";
    EXPECT_EQ(tab->m_img_TopBgExt->GetColor(), TalentWidget::hightColor);
}

TEST_F(TalentTabTest, EnteringScrollsToTheLastUnlockedRowOnlyPastTheThird) {
    struct Case {
        int unlocked;
        int top;
    };
    // With 3 rows unlocked the list stays at the top. With 8 it starts at index 7, which is row 8.
    for (const Case& c : {Case{3, 0}, Case{8, 7}}) {
        SCOPED_TRACE(c.unlocked);
        // The second pass goes on from the first: rows 1 to 3 are already bought, so only 4 to 8
        // are added.
        Reach(10, c.unlocked, 0);
        TalentWidget* tab = OpenTab();
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->ListView()->ShownIndices().front(), c.top);
        // Moves the list away from both expected positions, so that on re-entry a scroll back can
        // be told from no scroll at all.
        tab->ListView()->ScrollToIndex(15);
        Click(lobby->m_btn_Combat);
        Seconds(1.0);
        Click(lobby->m_btn_Talent);
        Frames(1);
        EXPECT_EQ(tab->ListView()->ShownIndices().front(), c.unlocked > 3 ? c.top : 15)
            << "re-entry scrolls back only past the third row";
        // Closes the lobby so that the next pass enters the tab afresh instead of coming back to
        // it.
        UIMgr::Instance().CloseWindow<GameUI::MainLobbyView>();
        Frames(2);
    }
}

TEST_F(TalentTabTest, TheTipOffersTheUnlockOnlyForEachTracksNextRow) {
    // With four normal rows and no vital ones, row 5 is next on both tracks. Level 10 reaches the
    // whole ladder, so only order and money can decide. The 5000 gold pays for a normal talent,
    // while 0 talent points pay for no vital one.
    Reach(10, 4, 0);
    Player().GoldCoin().SetValue(5000, ChangeReason::Normal);
    Player().TalentPoint().SetValue(0, ChangeReason::Normal);
    TalentWidget* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    struct Case {
        int row;
        TalentType type;
        bool button;
        bool red;
        const char* title;
    };
    // The button follows the order of the track, the red mark follows the money: row 6 has no
    // button yet keeps the mark, and vital row 5 has a button but no mark.
    const Case table[] = {
        {5, TalentType::Normal, true, true, "攻击强化"},
        {6, TalentType::Normal, false, true, "护甲强化"},
        {5, TalentType::Vital, true, false, "嗜血"},
        {10, TalentType::Vital, false, false, "坚韧"},
    };
    // Measured before any tip opens, as the height of the bubble with its button.
    const float fullBubble = BubbleHeight(*tab);
    float bottomOverNode = 0.0f;
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " vital " << (c.type == TalentType::Vital));
        ClickNode(*tab, c.row, c.type);
        EXPECT_EQ(tab->CurIndex(), c.row);
        EXPECT_FLOAT_EQ(TipScale(*tab), 1.0f);
        EXPECT_EQ(tab->m_go_BtnGroup->ActiveSelf(), c.button);
        // Without a button the bubble drops the button's strip and still ends as far over its node.
        EXPECT_FLOAT_EQ(BubbleHeight(*tab), fullBubble - (c.button ? 0.0f : TalentWidget::kTipButtonRoom));
        const TalentWeightItem::Track& track =
            c.type == TalentType::Normal ? Row(*tab, c.row)->Normal : Row(*tab, c.row)->Vital;
        const float bottom = BubbleBottomOverNode(*tab, *track.IconImg->Owner());
        // The first case sets the distance the others are held to. It is recognised by its
        // address, so the loop has to go over references and not copies.
        if (&c == &table[0]) {
            bottomOverNode = bottom;
        }
        EXPECT_NEAR(bottom, bottomOverNode, 0.5f);
        EXPECT_EQ(tab->m_tf_red->ActiveSelf(), c.red);
        EXPECT_EQ(tab->m_text_InfoTitle->GetText(), c.title);
        // Short of talent points the vital price is red, though the gold would cover the number.
        const engine::Color price = tab->m_text_CurrencyCount->GetColor();
        EXPECT_EQ(price == (engine::Color{1, 0, 0, 1}), c.type == TalentType::Vital);
    }
    // The tip still shows the last case, vital row 10.
    EXPECT_EQ(tab->m_text_InfoAttribute->GetText(), "关键天赋");

    // A refused unlock keeps the tip open; the dark area and a drag close it with a shrink.
    ClickNode(*tab, 5, TalentType::Vital);
    Click(tab->m_btn_InfoUnlock);
    // Nothing was bought, because the player has no talent points.
    EXPECT_EQ(Talent().LastUnlocked(TalentType::Vital), 0);
    EXPECT_FLOAT_EQ(TipScale(*tab), 1.0f);
    Click(tab->m_btn_InfoMaskPanel);
    // Six frames in, the tip must still have some size, which tells a shrink from a sudden close.
    // The next 0.2 s finishes it.
    Frames(6);
    EXPECT_GT(TipScale(*tab), 0.0f) << "still shrinking";
    Seconds(0.2);
    EXPECT_FLOAT_EQ(TipScale(*tab), 0.0f);
    EXPECT_TRUE(tab->m_go_InfoTip->ActiveSelf());
    ClickNode(*tab, 5, TalentType::Normal);
    // Raises the list's drag event directly, so the tip closes on the start of a drag without the
    // list having to move.
    tab->ListView()->Scroll()->OnDragBegan().Invoke();
    Seconds(0.3);
    EXPECT_FLOAT_EQ(TipScale(*tab), 0.0f);
}

TEST_F(TalentTabTest, NodesAreLabelledWithWhatTheyGiveInThePlayersLanguage) {
    Reach(3, 1, 0);
    TalentWidget* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    // Rows 1, 2 and 5 have to be on screen together, since the loop looks them up without
    // scrolling.
    Show(*tab, 1);
    struct Case {
        DeviceLanguage language;
        int row;
        TalentType type;
        std::string label;
    };
    // A normal node names its attribute and the amount it adds, a vital node only its talent's
    // name.
    const Case table[] = {
        {DeviceLanguage::ChineseSimplified, 1, TalentType::Normal, "生命+10"},
        {DeviceLanguage::ChineseSimplified, 5, TalentType::Vital, "嗜血"},
        {DeviceLanguage::English, 1, TalentType::Normal, "HP +10"},
        {DeviceLanguage::English, 2, TalentType::Normal, "Damage +1"},
        {DeviceLanguage::English, 5, TalentType::Vital, "Bloodlust"},
    };
    for (const Case& c : table) {
        SetLanguage(c.language);
        TalentWeightItem* item = Row(*tab, c.row);
        ASSERT_NE(item, nullptr) << c.row;
        const TalentWeightItem::Track& track = c.type == TalentType::Normal ? item->Normal : item->Vital;
        EXPECT_EQ(track.EntryTxt->GetText(), c.label) << "row " << c.row;
    }
}

TEST_F(TalentTabTest, TheTabIsCapturedInChineseAndEnglish) {
    Reach(3, 4, 0);
    Player().GoldCoin().SetValue(5000, ChangeReason::Normal);
    TalentWidget* tab = OpenTab();
    ASSERT_NE(tab, nullptr);
    ClickNode(*tab, 5, TalentType::Normal);
    Shoot(*lobby, "lobby_talent_zh.png");
    SetLanguage(DeviceLanguage::English);
    // Opens another tip after the language change, so its title is written in English.
    ClickNode(*tab, 5, TalentType::Vital);
    EXPECT_EQ(tab->m_text_InfoTitle->GetText(), "Bloodlust");
    Shoot(*lobby, "lobby_talent_en.png");
    // The first row has no room above it: its tip opens below the node.
    ClickNode(*tab, 1, TalentType::Normal);
    EXPECT_EQ(tab->m_text_InfoTitle->GetText(), "Vitality");
    EXPECT_LT(tab->m_go_InfoTip->LocalPosition().y, 0.0f);
    Shoot(*lobby, "lobby_talent_first_en.png");
}

} // namespace
