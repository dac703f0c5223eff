#include "LobbyFixture.h"

#include "engine/input/Input.h"
#include "shell/DevTools.h"
#include "ui/dialogs/GMCheatView.h"

namespace {

using GameUI::GMCheatView;

class DevPanelTest : public LobbyTest {
protected:
    void TearDown() override {
        LobbyTest::TearDown();
        DevTools::SetEnabled(false);
    }
    static void TapC() {
        engine::Input::Instance().PushKey(engine::Key::C, true);
        Frames(1);
        engine::Input::Instance().PushKey(engine::Key::C, false);
        Frames(2);
    }
};

TEST_F(DevPanelTest, TheCheatPanelOpensOnCOnlyInARunWithTheDeveloperTools) {
    ASSERT_NE(OpenLobby(), nullptr);
    TapC();
    EXPECT_EQ(UIMgr::Instance().GetWindow<GMCheatView>(), nullptr);

    // What a start with --dev does before the windows are installed.
    DevTools::SetEnabled(true);
    GameUI::InstallDialogs();
    TapC();
    EXPECT_NE(UIMgr::Instance().GetWindow<GMCheatView>(), nullptr);
}

} // namespace
