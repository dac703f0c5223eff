/*
 * Drives the lobby and its dialogs with the developer tools off and on, and compares what a player
 * could reach in each case. DevTools holds one static switch, so each test sets it before it opens
 * or installs what it inspects. Equipment entries, energy and the log serve as evidence that a
 * button did or did not do something.
 */
#include "LobbyFixture.h"

#include "meta/LobbyTables.h"
#include "shell/DevTools.h"
#include "ui/core/PropRewardView.h"
#include "ui/dialogs/GMCheatView.h"
#include "ui/lobby/CombatWidget.h"

namespace {

using GameModule::ChangeReason;
using GameUI::CombatWidget;
using GameUI::GMCheatView;

class DevPanelTest : public LobbyTest {
protected:
    // The switch outlives the fixture object, so it is turned off here to keep it from leaking
    // into the next test.
    void TearDown() override {
        LobbyTest::TearDown();
        DevTools::SetEnabled(false);
    }
    // Gives null both when the lobby fails to open and when its current tab is not a CombatWidget,
    // so callers assert first.
    static CombatWidget* CombatTab() {
        GameUI::MainLobbyView* lobby = OpenLobby();
        return lobby == nullptr ? nullptr : dynamic_cast<CombatWidget*>(lobby->CurWeight());
    }
    static std::size_t Pieces() {
        return GameModule::ModuleCenter::Instance().EquipmentModule().GetEquipmentInfoDic().size();
    }
    static bool Shown(const engine::Button* button) {
        return button != nullptr && button->Owner()->ActiveSelf();
    }
};

TEST_F(DevPanelTest, TheCheatPanelOpensOnCOnlyInARunWithTheDeveloperTools) {
    ASSERT_NE(OpenLobby(), nullptr);
    TapKey(engine::Key::C);
    EXPECT_EQ(UIMgr::Instance().GetWindow<GMCheatView>(), nullptr);

    // What a start with --dev does before the windows are installed.
    DevTools::SetEnabled(true);
    GameUI::InstallDialogs();
    TapKey(engine::Key::C);
    EXPECT_NE(UIMgr::Instance().GetWindow<GMCheatView>(), nullptr);
}

TEST_F(DevPanelTest, TheCombatTabsTestButtonsAreAbsentWithoutTheDeveloperTools) {
    CombatWidget* combat = CombatTab();
    ASSERT_NE(combat, nullptr);
    EXPECT_FALSE(Shown(combat->m_btn_Test1));
    EXPECT_FALSE(Shown(combat->m_btn_Test2));
    EXPECT_FALSE(combat->m_go_TestEnterGame->ActiveSelf());
    // 20 covers the cost of 5, so an unchanged value cannot come from a shortage.
    Player().Enegry().SetValue(20, ChangeReason::Normal);
    const std::size_t pieces = Pieces();
    // Invoking the event directly gets past the hidden button: a handler attached to it would
    // still run and show up below.
    combat->m_btn_Test2->OnClick().Invoke();
    combat->m_btn_TestEnterGame->OnClick().Invoke();
    EXPECT_EQ(Pieces(), pieces) << "not wired";
    EXPECT_EQ(Player().Enegry().Value(), 20.0f);
}

TEST_F(DevPanelTest, WithTheDeveloperToolsTheCombatTabGrantsTestGearAndRecordsATestResult) {
    DevTools::SetEnabled(true);
    CombatWidget* combat = CombatTab();
    ASSERT_NE(combat, nullptr);
    EXPECT_TRUE(Shown(combat->m_btn_Test1));
    EXPECT_TRUE(Shown(combat->m_btn_Test2));
    EXPECT_TRUE(combat->m_go_TestEnterGame->ActiveSelf());
    Seconds(0.5);
    Shoot(*UIMgr::Instance().GetWindow<GameUI::MainLobbyView>(), "lobby_combat_dev.png");

    const std::size_t pieces = Pieces();
    combat->m_btn_Test1->OnClick().Invoke();
    EXPECT_EQ(Pieces(), pieces) << "the clearing hooks change nothing";
    combat->m_btn_Test2->OnClick().Invoke();
    EXPECT_EQ(Pieces(), pieces + 27);
    const auto& props = GameModule::ModuleCenter::Instance().EquipmentModule().GetPropInfoDic();
    EXPECT_EQ(props.Count(2002001), 50);
    EXPECT_EQ(props.Count(2004005), 6);
    EXPECT_NE(UIMgr::Instance().GetWindow<GameUI::PropRewardView>(), nullptr);

    // The test result costs 5 energy whatever the chapter, records a time and never starts a battle.
    Player().Enegry().SetValue(9, ChangeReason::Normal);
    // Created before both clicks, so the final count of 1 spans them: the first goes from 9 to 4,
    // and 4 no longer covers 5.
    engine::log::Capture capture;
    combat->m_btn_TestEnterGame->OnClick().Invoke();
    EXPECT_EQ(Player().Enegry().Value(), 4.0f);
    EXPECT_TRUE(capture.Contains("随机通关时间："));
    combat->m_btn_TestEnterGame->OnClick().Invoke();
    EXPECT_EQ(Player().Enegry().Value(), 4.0f) << "short of energy nothing happens";
    EXPECT_EQ(capture.Count(engine::log::Level::Warning, "随机通关时间："), 1);
}

} // namespace
