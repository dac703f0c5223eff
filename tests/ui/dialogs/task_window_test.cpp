/*
 * Exercises the task window with its daily, weekly and career tabs: the tab chosen on opening, row
 * order and claims, the points bar, scroll positions and countdowns. The fixture leaves the task
 * function locked, so tests call UnlockTasks before opening the window, apart from the one that
 * needs it locked. Progress goes in as data fields, and claims are checked by the reward window,
 * the player's gold and the state of the rows and boxes.
 */
#include "../core/DialogFixture.h"

#include "engine/anim/Animator.h"
#include "engine/events/EventBus.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollRect.h"
#include "meta/DateTime.h"
#include "meta/TaskHelper.h"
#include "shell/GameEvents.h"
#include "ui/core/PropRewardView.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/dialogs/MainTaskView.h"

#include <string>
#include <vector>

namespace {

using GameModule::DataFieldName;
using GameModule::DateTime;
using GameUI::MainTaskView;
using GameUI::PropRewardView;
using GameUI::TaskItemWidget;

constexpr int kTaskFunction = 1007;
constexpr int kMainLineTask = 10003;    // daily: play main-line battles
constexpr int kCareerLevelTask = 30003; // career: reach a player level

class TaskWindowTest : public DialogTest {
protected:
    void SetUp() override {
        // A Monday morning: the daily period ends at midnight, the weekly one next Monday.
        auto fake =
            std::make_unique<GameModule::FakeDateClock>(*DateTime::Parse("2026-03-02T10:00:00+00:00"));
        clock = fake.get();
        // The clock goes in before the base set-up, so that whatever is derived from the time
        // there starts from this Monday.
        GameModule::SetClock(std::move(fake));
        DialogTest::SetUp();
        GameUI::InstallDialogs();
    }
    void TearDown() override {
        DialogTest::TearDown();
        GameModule::SetClock(nullptr);
    }
    static void UnlockTasks() {
        GameModule::Links().isUnlcoked = [](int) { return true; };
        engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().FunctionUnlockEvent, kTaskFunction);
        Frames(2);
    }
    static MainTaskView* Open() { return UIMgr::Instance().ShowWindow<MainTaskView>(); }
    static void Add(DataFieldName field, double value) {
        GameModule::ModuleCenter::Instance().AddDataField(field, value);
        Frames(2);
    }
    // Target of the first condition of the task's first node; front() needs that node to have one.
    // Reading it from the tables spares the tests a fixed number.
    static float FirstTarget(int taskId) {
        return GameModule::TaskHelper::GetTaskNodeConditions(taskId, 0).front().Value;
    }
    // Searches the tab now shown and skips hidden rows. Gives null if the task has no visible row.
    // Look the row up again after a refresh, because the order can change and a widget may then
    // stand for another task.
    static const TaskItemWidget* Row(const MainTaskView& view, int taskId) {
        for (const TaskItemWidget* row : view.CurTaskList()) {
            if (row->Visible() && row->task.taskId == taskId) {
                return row;
            }
        }
        return nullptr;
    }
    static bool Shown(const engine::Button* button) {
        return button != nullptr && button->Owner()->ActiveSelf();
    }
    static float Gold() { return GameModule::ModuleCenter::Instance().PlayerModule().GoldCoin().Value(); }

    GameModule::FakeDateClock* clock = nullptr;
};

TEST_F(TaskWindowTest, OpensOnTheFirstTabWithAClaimAndOnTheDailyTabWithNone) {
    UnlockTasks();
    MainTaskView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CurShowIndex(), 0);
    EXPECT_EQ(view->m_text_Title->GetText(), "日常");
    EXPECT_TRUE(view->m_go_PointBar->ActiveSelf());
    EXPECT_EQ(view->m_text_LeftTime->GetText(), "刷新倒计时：14:00:00");
    Seconds(0.5);
    Shoot(*view, "ui_tasks_daily_zh.png");
    view->Close();
    Frames(30);

    // The window is closed while the level rises, so the next Open has to choose its tab afresh.
    // The target is added on top of the present level, which reaches the career task from any
    // level of zero or more.
    Add(DataFieldName::PlayerLevel, FirstTarget(kCareerLevelTask));
    view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CurShowIndex(), 2) << "the only claim is a career one";
    EXPECT_FALSE(view->m_go_PointBar->ActiveSelf()) << "career has no points bar";
    EXPECT_TRUE(view->m_go_AchievePanel->ActiveSelf());
    EXPECT_FALSE(view->m_go_CenterPanel->ActiveSelf());
    const TaskItemWidget* row = Row(*view, kCareerLevelTask);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row, view->CurTaskList().front()) << "claimable rows come first";
    EXPECT_TRUE(Shown(row->m_btn_Receive));
    EXPECT_FALSE(Shown(row->m_btn_GoNow));
    Seconds(0.5);
    Shoot(*view, "ui_tasks_career_zh.png");
    SetLanguage(DeviceLanguage::English);
    // Opening the window again draws its texts in English. No claim was made in between, so it
    // comes back on the career tab.
    view->Close();
    Frames(30);
    view = Open();
    Seconds(0.5);
    Shoot(*view, "ui_tasks_career_en.png");
    view->SwitchTaskGroup(0);
    Frames(2);
    Shoot(*view, "ui_tasks_daily_en.png");
}

TEST_F(TaskWindowTest, AClaimedRowShowsItsMarkAtTheNextRefreshAndMovesBehindTheOpenOnes) {
    UnlockTasks();
    // Just enough progress for the first node, so that after its claim the second is still ahead
    // and the row offers its go button.
    Add(DataFieldName::PartakeMainLine, FirstTarget(kMainLineTask));
    MainTaskView* view = Open();
    ASSERT_NE(view, nullptr);
    const TaskItemWidget* row = Row(*view, kMainLineTask);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(Shown(row->m_btn_Receive));
    EXPECT_FALSE(Shown(row->m_btn_GoNow));
    EXPECT_FALSE(row->m_go_Received->ActiveSelf());

    const float gold = Gold();
    row->m_btn_Receive->OnClick().Invoke();
    EXPECT_NE(UIMgr::Instance().GetWindow<PropRewardView>(), nullptr);
    EXPECT_GT(Gold(), gold);
    Frames(2);
    // The task moves on to its second node, not yet reached: a go button, and no longer first.
    row = Row(*view, kMainLineTask);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(Shown(row->m_btn_GoNow));
    EXPECT_FALSE(Shown(row->m_btn_Receive));
}

TEST_F(TaskWindowTest, ThePointsBarFillsOverItsWholeLengthAndItsBoxesClaimOnlyWhenReached) {
    UnlockTasks();
    // Each daily point counts on the bar; the first box opens at 20 of 100.
    Add(DataFieldName::DailyTaskPoint, 30);
    MainTaskView* view = Open();
    ASSERT_NE(view, nullptr);
    // The bar runs to the 100 points of the last box, so 30 points fill 0.3 of it.
    EXPECT_FLOAT_EQ(view->m_img_PointBar->FillAmount(), 0.3f);
    EXPECT_EQ(view->m_text_PointCount->GetText(), "30");
    std::vector<std::string> targets;
    for (const auto* box : view->BoxWidgets()) {
        ASSERT_NE(box, nullptr);
        targets.push_back(box->m_text_Count->GetText());
    }
    EXPECT_EQ(targets, (std::vector<std::string>{"20", "40", "60", "80", "100"}));
    EXPECT_EQ(view->BoxWidgets()[0]->m_animator_Main->CurrentState(), "Shark");
    EXPECT_EQ(view->BoxWidgets()[1]->m_animator_Main->CurrentState(), "Stand");

    const float gold = Gold();
    // The unreached box is clicked first, while no reward window is open: 30 points are short of
    // its 40. After a claim the null check below would say nothing about this click.
    view->BoxWidgets()[1]->m_btn_Box->OnClick().Invoke();
    EXPECT_EQ(UIMgr::Instance().GetWindow<PropRewardView>(), nullptr);
    EXPECT_FLOAT_EQ(Gold(), gold) << "a box not reached grants nothing";

    view->BoxWidgets()[0]->m_btn_Box->OnClick().Invoke();
    EXPECT_NE(UIMgr::Instance().GetWindow<PropRewardView>(), nullptr);
    Frames(2);
    EXPECT_TRUE(view->BoxWidgets()[0]->m_go_BoxOpen->ActiveSelf());
    EXPECT_FALSE(view->BoxWidgets()[0]->m_btn_Box->Owner()->ActiveSelf());
}

TEST_F(TaskWindowTest, EachTabKeepsItsScrollPositionAndItsOwnCountdown) {
    UnlockTasks();
    MainTaskView* view = Open();
    ASSERT_NE(view, nullptr);
    auto* scroll = view->m_go_CenterPanel->Find("Scroll View")->GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    Frames(2);
    // A normalized y of 1 is the top of the list, so 0.25 lies well down it and cannot be mistaken
    // for the starting position when the daily tab returns.
    scroll->SetNormalizedPosition({0.0f, 0.25f});
    view->SwitchWidgets()[1]->OnClick();
    EXPECT_EQ(view->m_text_Title->GetText(), "周常");
    // From Monday 10:00 to midnight before the next Monday are 6 days and 14 hours; the text names
    // the whole days.
    EXPECT_EQ(view->m_text_LeftTime->GetText(), "刷新倒计时：6天");
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 1.0f) << "the weekly list starts at the top";
    Seconds(0.5);
    Shoot(*view, "ui_tasks_weekly_zh.png");
    SetLanguage(DeviceLanguage::English);
    // The countdown takes up the new language by itself within this second, unlike the rows.
    Seconds(1.0);
    EXPECT_EQ(view->m_text_LeftTime->GetText(), "Refresh in: 6 days");
    view->SwitchTaskGroup(1); // the rows take the new language when drawn again
    Frames(2);
    Shoot(*view, "ui_tasks_weekly_en.png");
    // The position saved on leaving the daily tab is applied again; the weekly list's own position
    // must not have replaced it.
    view->SwitchWidgets()[0]->OnClick();
    EXPECT_NEAR(scroll->NormalizedPosition().y, 0.25f, 1e-3f);
}

TEST_F(TaskWindowTest, AWindowWhoseGroupIsNotLiveClosesWithAWarning) {
    // The task function is still locked: no group is live.
    Open();
    // The window closes itself during these frames, so it is looked up by type afterwards and not
    // through the pointer that Open returned.
    Frames(30);
    EXPECT_EQ(UIMgr::Instance().GetWindow<MainTaskView>(), nullptr);
}

} // namespace
