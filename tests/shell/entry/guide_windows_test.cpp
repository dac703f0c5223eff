#include "../../ui/core/DialogFixture.h"

#include "meta/GuideModule.h"
#include "shell/entry/GuideWindows.h"
#include "ui/core/PauseHolders.h"
#include "ui/dialogs/GuideView.h"

namespace {

using GameModule::GuideModule;
using GameUI::BattleGuideView;

class GuideWindowsTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        GameEntry::GuideWindows::Install();
        Guide().Active();
    }
    static GuideModule& Guide() { return GameModule::ModuleCenter::Instance().GuideModule(); }
    static BattleGuideView* Hint() { return UIMgr::Instance().GetWindow<BattleGuideView>(); }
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

} // namespace
