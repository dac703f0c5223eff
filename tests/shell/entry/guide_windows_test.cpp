#include "../../ui/lobby/LobbyFixture.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "meta/GuideModule.h"
#include "shell/GameEvents.h"
#include "shell/entry/GuideWindows.h"
#include "ui/core/PauseHolders.h"
#include "ui/dialogs/EquipmentInfoView.h"
#include "ui/dialogs/GuideView.h"
#include "ui/lobby/EquipmentWidget.h"

namespace {

using GameModule::GuideModule;
using GameUI::BattleGuideView;
using GameUI::GuideView;
using GameUI::UnlockView;

class GuideWindowsTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        GameEntry::GuideWindows::Install();
        Guide().Active();
    }
    static GuideModule& Guide() { return GameModule::ModuleCenter::Instance().GuideModule(); }
    static BattleGuideView* Hint() { return UIMgr::Instance().GetWindow<BattleGuideView>(); }
    static GuideView* Highlight() { return UIMgr::Instance().GetWindow<GuideView>(); }
    // The player's finger on the middle of the highlighted control.
    static void TapHighlight() {
        ASSERT_NE(Highlight(), nullptr);
        const engine::RectTransform* target = Highlight()->Target();
        ASSERT_NE(target, nullptr);
        const glm::vec2 centre = (target->WorldMin() + target->WorldMax()) * 0.5f;
        const glm::vec3 screen = UIMgr::Instance().Camera()->WorldToScreen({centre, 0.0f});
        engine::EventSystem::Instance().Tap({screen.x, screen.y});
    }
};

TEST_F(GuideWindowsTest, TheBattleHintStepsOpenTheirWindowAndGoOnWhenItCloses) {
    Guide().TryTriggerEvnet(GuideModule::BattleGuideWinTip);
    Frames(30);
    EXPECT_EQ(Guide().CurrentGuideId(), 1);
    ASSERT_NE(Hint(), nullptr);
    EXPECT_TRUE(PauseHolders::Instance().Paused()) << "the battle holds still under the hint";
    Shoot(*Hint(), "shell_battle_hint_zh.png");

    Hint()->Close();
    Frames(30);
    EXPECT_TRUE(Guide().IsGuideComplete(1));
    EXPECT_EQ(Guide().CurrentGuideId(), 2);
    ASSERT_NE(Hint(), nullptr) << "the second hint opens in its own window";

    // Hidden by the tutorial, the window runs no continuation and lets the battle go on.
    GameModule::Links().guideViews->HideAllGuideView();
    Frames(2);
    EXPECT_EQ(Hint(), nullptr);
    EXPECT_FALSE(Guide().IsGuideComplete(2));
    EXPECT_FALSE(PauseHolders::Instance().Paused());
}

// The equipment tutorial as a player meets it: the announcement, the tab button, then the tab's first
// cell, which the tab builds a moment after it shows.
TEST_F(GuideWindowsTest, TheEquipmentStepsLeadToTheFirstCellAndOpenIt) {
    GameModule::ModuleCenter::Instance().AddProp(3001001, 1, GameModule::PropQuality::Green,
                                                 GameModule::ChangeReason::Normal);
    OpenLobby();
    engine::log::Capture capture;
    Unlock({1004});
    engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().FunctionUnlockEvent, 1004);
    Seconds(1.0);
    UnlockView* unlock = UIMgr::Instance().GetWindow<UnlockView>();
    ASSERT_NE(unlock, nullptr);
    unlock->Close();
    Seconds(1.0);
    EXPECT_EQ(Guide().CurrentGuideId(), 4);
    TapHighlight();
    Seconds(2.0);
    ASSERT_EQ(Guide().CurrentGuideId(), 5);
    ASSERT_NE(Highlight(), nullptr);
    const auto* tab = dynamic_cast<GameUI::EquipmentWidget*>(
        UIMgr::Instance().GetWindow<GameUI::MainLobbyView>()->GetWeightDic(
            GameUI::CenterWeigetType::Equipment));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(Highlight()->Target(), tab->FirstItem());
    TapHighlight();
    Seconds(1.0);
    EXPECT_NE(UIMgr::Instance().GetWindow<GameUI::EquipmentInfoView>(), nullptr) << "the cell was tapped";
    EXPECT_EQ(Guide().Data().CompletetGuideIdList, (std::vector<int>{2}));
    EXPECT_EQ(capture.Count(engine::log::Level::Error, ""), 0);
}

} // namespace
