/*
 * Checks the sign-in window against the sign-in module: day slots and claims, the five boxes with
 * their progress bar, the countdown text and the popup queue's continuation. Set-up fixes the
 * clock and unlocks the function, which makes it sign-in day 1; tests that need a later day call
 * NextDay before they open the window. Clicks invoke the buttons' own events, and a grant is
 * recognised by the reward window being open.
 */
#include "../core/DialogFixture.h"

#include "engine/ui/Controls.h"
#include "meta/DateTime.h"
#include "meta/MainSignInModule.h"
#include "ui/core/PropRewardView.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/dialogs/MainSignInView.h"

#include <string>
#include <vector>

namespace {

using GameModule::DateTime;
using GameModule::MainSignInModule;
using GameUI::MainSignInView;
using GameUI::PropRewardView;

class SignInWindowTest : public DialogTest {
protected:
    void SetUp() override {
        // Half a minute past 23:00: the next sign-in is 59 minutes 30 seconds away.
        GameModule::SetClock(
            std::make_unique<GameModule::FakeDateClock>(*DateTime::Parse("2026-03-02T23:00:30+00:00")));
        DialogTest::SetUp();
        GameUI::InstallDialogs();
        GameModule::Links().isUnlcoked = [](int) { return true; };
        // The function unlocks: the first sign-in day.
        SignIn().UnLockSign(MainSignInModule::SignFunction);
    }
    void TearDown() override {
        DialogTest::TearDown();
        GameModule::SetClock(nullptr);
    }
    static MainSignInModule& SignIn() { return GameModule::ModuleCenter::Instance().MainSignInModule(); }
    static MainSignInView* Open() { return UIMgr::Instance().ShowWindow<MainSignInView>(); }
    static bool Shown(const engine::SceneObject* object) { return object != nullptr && object->ActiveSelf(); }
    static std::vector<std::string> BoxTexts(const MainSignInView& view) {
        std::vector<std::string> texts;
        for (const engine::Text* text : view._boxDayText) {
            texts.push_back(text == nullptr ? "?" : text->GetText());
        }
        return texts;
    }
};

TEST_F(SignInWindowTest, OnTheUnlockDayTheFirstSlotGlowsAndItsClaimMasksItWithTheWindowStillOpen) {
    MainSignInView* view = Open();
    ASSERT_NE(view, nullptr);
    Frames(30);
    for (int day = 0; day < MainSignInView::kDays; ++day) {
        EXPECT_EQ(Shown(view->_dayEffectGo[day]), day == 0) << "glow of day " << day + 1;
        EXPECT_FALSE(Shown(view->_masksGo[day])) << "mask of day " << day + 1;
    }
    ASSERT_NE(view->m_img_progress, nullptr);
    EXPECT_FLOAT_EQ(view->m_img_progress->FillAmount(), 0.1f);
    EXPECT_EQ(BoxTexts(*view), (std::vector<std::string>{"2", "4", "6", "8", "10"}));
    EXPECT_EQ(view->m_text_signInDay->GetText(), "1");
    // From 23:00:30 to midnight are 3570 seconds; the text shows the 59 whole minutes and drops
    // the other 30 seconds.
    EXPECT_EQ(view->m_text_timeCountDown->GetText(), "下次签到倒计时:59分");
    EXPECT_EQ(view->_equipmentItems.size(), SignIn().GetRewardInfo(6)->size()) << "the seventh day's cells";
    Shoot(*view, "ui_signin_zh.png");
    SetLanguage(DeviceLanguage::English);
    Seconds(1.0);
    Shoot(*view, "ui_signin_en.png");
    SetLanguage(DeviceLanguage::ChineseSimplified);

    // The closed day is clicked first: once day 1 is claimed the reward window is open, and the
    // null check could no longer tell whether day 2 had granted something.
    view->_dayBtns[1]->OnClick().Invoke();
    EXPECT_EQ(UIMgr::Instance().GetWindow<PropRewardView>(), nullptr) << "day 2 is not open yet";
    view->_dayBtns[0]->OnClick().Invoke();
    EXPECT_NE(UIMgr::Instance().GetWindow<PropRewardView>(), nullptr);
    EXPECT_EQ(UIMgr::Instance().GetWindow<MainSignInView>(), view);
    EXPECT_TRUE(Shown(view->_masksGo[0]));
    EXPECT_FALSE(Shown(view->_dayEffectGo[0]));
}

TEST_F(SignInWindowTest, TheSecondCircleShowsItsOwnBoxDaysWithEveryBoxClosedAgain) {
    // Nine steps from day 1 lead to day 10, the day of the last box, so all five boxes can be
    // claimed below.
    for (int day = 1; day < 10; ++day) {
        SignIn().NextDay();
    }
    for (int box = 0; box < MainSignInModule::BoxCount; ++box) {
        ASSERT_TRUE(SignIn().TryGetBoxReward(box, nullptr));
    }
    MainSignInView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(BoxTexts(*view), (std::vector<std::string>{"12", "14", "16", "18", "20"}));
    for (int box = 0; box < MainSignInView::kBoxes; ++box) {
        EXPECT_FALSE(Shown(view->_boxOpenState[box])) << "opened image of box " << box + 1;
        EXPECT_FALSE(Shown(view->_boxEffectGo[box]));
    }
    // The second circle covers days 11 to 20, so day 10 counts as 0 of its ten days, not as 10 of
    // 20. In the first circle day 1 gave 1 / 10.
    EXPECT_FLOAT_EQ(view->m_img_progress->FillAmount(), 0.0f) << "day 10 of a circle of 20";
}

TEST_F(SignInWindowTest, AClaimableBoxWobblesRestsAndWobblesAgainUntilItsClaimStopsIt) {
    // One step leads to day 2, which reaches the first box; the second needs day 4 and stays
    // still.
    SignIn().NextDay();
    MainSignInView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->BoxWobbling(0));
    EXPECT_FALSE(view->BoxWobbling(1));
    Seconds(1.0);
    EXPECT_FALSE(view->BoxWobbling(0)) << "resting after the 0.9 s wobble";
    EXPECT_FLOAT_EQ(view->_boxBtns[0]->Owner()->LocalEulerAngles().z, 0.0f);
    // Two seconds after opening, the rest is over and the next wobble is running, so a wobble and
    // its rest together take no more than two seconds.
    Seconds(1.0);
    EXPECT_TRUE(view->BoxWobbling(0)) << "wobbling again";

    view->_boxBtns[0]->OnClick().Invoke();
    EXPECT_NE(UIMgr::Instance().GetWindow<PropRewardView>(), nullptr);
    EXPECT_FALSE(view->BoxWobbling(0));
    EXPECT_TRUE(Shown(view->_boxOpenState[0]));
    // This outlasts a full wobble and rest, so a loop that survived the claim would have started
    // again by now.
    Seconds(2.5);
    EXPECT_FALSE(view->BoxWobbling(0));
    EXPECT_NEAR(view->_boxBtns[0]->Owner()->LocalEulerAngles().z, 0.0f, 1e-3f);
}

// The largest unit present picks the form, and smaller remainders are dropped: 11109 seconds are 3
// hours, 5 minutes and 9 seconds, shown as 3 and 5. A full hour keeps its zero minutes, 60 seconds
// count as one minute, and seconds appear below 60, down to 0.
TEST_F(SignInWindowTest, TheCountdownNamesHoursAndMinutesThenMinutesThenSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    for (const Case& c :
         {Case{3 * 3600 + 5 * 60 + 9, "下次签到倒计时:3时5分"}, Case{3600, "下次签到倒计时:1时0分"},
          Case{59 * 60 + 30, "下次签到倒计时:59分"}, Case{60, "下次签到倒计时:1分"},
          Case{59, "下次签到倒计时:59秒"}, Case{0, "下次签到倒计时:0秒"}}) {
        EXPECT_EQ(MainSignInView::CountDownText(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(SignInWindowTest, OnlyTheWindowThePopupQueueOpenedRunsItsContinuationOnceOnClose) {
    int continued = 0;
    ASSERT_TRUE(GameModule::Links().openPopupView(GameConfig::Enum::PopupViewType::SignInView,
                                                  [&continued] { ++continued; }));
    MainSignInView* view = UIMgr::Instance().GetWindow<MainSignInView>();
    ASSERT_NE(view, nullptr);
    view->m_btn_Close->OnClick().Invoke();
    Frames(30);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(UIMgr::Instance().GetWindow<MainSignInView>(), nullptr);

    // A window opened directly carries no continuation; a count of 2 here would mean that the
    // first one had been kept after its run.
    Open()->m_btn_Close->OnClick().Invoke();
    Frames(30);
    EXPECT_EQ(continued, 1);
}

} // namespace
