/*
 * Drives the seven-day event window under a fake clock and checks the day it opens on, the fill of
 * its points bar, the grants of its nodes and its closing. The clock goes in before the base
 * set-up. Tests that need the event send the unlock event, move the clock by hours and open the
 * window, so the open days follow from the time passed since the unlock. Points are added through
 * the module centre and reach the window in the frames that follow.
 */
#include "../core/DialogFixture.h"

#include "config/lobby/TaskTables.h"
#include "engine/anim/Animator.h"
#include "engine/events/EventBus.h"
#include "engine/ui/Controls.h"
#include "meta/DateTime.h"
#include "meta/LobbyTables.h"
#include "meta/TaskHelper.h"
#include "shell/GameEvents.h"
#include "ui/core/ItemEquipWidget.h"
#include "ui/core/PropRewardView.h"
#include "ui/dialogs/DialogBindings.h"
#include "ui/dialogs/SevenDayView.h"

#include <string>
#include <vector>

namespace {

using GameModule::DataFieldName;
using GameModule::DateTime;
using GameUI::PropRewardView;
using GameUI::SevenDayView;

constexpr int kSevenDayFunction = 1008;

class SevenDayWindowTest : public DialogTest {
protected:
    void SetUp() override {
        // The raw pointer is taken before the move, because SetClock takes over the object while
        // Later still has to advance it. It is usable until TearDown replaces the clock.
        auto fake =
            std::make_unique<GameModule::FakeDateClock>(*DateTime::Parse("2026-03-02T10:00:00+00:00"));
        clock = fake.get();
        GameModule::SetClock(std::move(fake));
        DialogTest::SetUp();
        GameUI::InstallDialogs();
        GameModule::Links().showMessageTip = [this](GameModule::MessageTip tip) { tips.push_back(tip); };
    }
    void TearDown() override {
        DialogTest::TearDown();
        GameModule::SetClock(nullptr);
    }
    // The event starts now and runs for a week.
    static void StartEvent() {
        // The check has to answer yes before the event goes out, since a listener may ask it while
        // handling the event.
        GameModule::Links().isUnlcoked = [](int) { return true; };
        engine::EventBus::Instance().Send(GameDefine::EventDefine::Get().FunctionUnlockEvent,
                                          kSevenDayFunction);
        Frames(2);
    }
    // Advance takes seconds, so 49 hours become 176400. The clock jumps in one step, and the
    // frames afterwards give modules and windows their updates at the new time.
    void Later(double hours) {
        clock->Advance(hours * 3600.0);
        Frames(70);
    }
    static void Add(DataFieldName field, double value) {
        GameModule::ModuleCenter::Instance().AddDataField(field, value);
        Frames(2);
    }
    static SevenDayView* Open() { return UIMgr::Instance().ShowWindow<SevenDayView>(); }

    GameModule::FakeDateClock* clock = nullptr;
    std::vector<GameModule::MessageTip> tips;
};

// 49 hours are two full days and one hour, so the third day is open: index 2 here, but key 3 in
// the table, which counts from 1.
TEST_F(SevenDayWindowTest, OpensOnTheLatestOpenDayWithTheLaterDaysLocked) {
    StartEvent();
    Later(49.0);
    SevenDayView* view = Open();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->SwitchWidgets().size(), GameModule::LobbyTables().TbSevenDay().DataList().size());
    EXPECT_EQ(view->CurShowIndex(), 2) << "the third day";
    for (int day = 0; day < static_cast<int>(view->SwitchWidgets().size()); ++day) {
        EXPECT_EQ(view->SwitchWidgets()[day]->UnLock(), day <= 2) << "day " << day + 1;
        EXPECT_EQ(view->SwitchWidgets()[day]->m_tf_Lock->ActiveSelf(), day > 2) << "day " << day + 1;
    }
    const auto& dayTasks = GameModule::LobbyTables().TbSevenDay().Get(3).TaskIDArr;
    std::vector<int> shown;
    for (const auto* row : view->TaskWidgetList()) {
        if (row->Visible()) {
            shown.push_back(row->task.taskId);
        }
    }
    // The rows may stand in another order than the table, so the ids are sorted first; the
    // comparison relies on TaskIDArr being ascending.
    std::ranges::sort(shown);
    EXPECT_EQ(shown, dayTasks);
    Seconds(0.5);
    Shoot(*view, "ui_sevenday_zh.png");

    // Index 3 is the fourth day, still locked at 49 hours: the click leaves the shown day at 2 and
    // gives exactly one tip.
    view->SwitchWidgets()[3]->OnClick();
    EXPECT_EQ(view->CurShowIndex(), 2);
    EXPECT_EQ(tips, std::vector<GameModule::MessageTip>{GameModule::MessageTip::UnLockView});
    view->SwitchWidgets()[0]->OnClick();
    EXPECT_EQ(view->CurShowIndex(), 0);

    SetLanguage(DeviceLanguage::English);
    view->Close();
    Frames(30);
    view = Open();
    Seconds(0.5);
    Shoot(*view, "ui_sevenday_en.png");
}

// Eight targets give each node 0.125 of the bar, however far apart the targets are. 30 points pass
// two nodes (0.25) and lie halfway from 20 to 40 (0.0625), which makes 0.3125; 175 passes seven
// (0.875) and half of the step from 150 to 200, which makes 0.9375. Points beyond the last target
// stay at 1.
TEST_F(SevenDayWindowTest, EachNodeOwnsAnEqualShareOfTheBar) {
    const std::vector<float> targets{10, 20, 40, 60, 80, 100, 150, 200};
    struct Case {
        float points;
        float fill;
    };
    for (const Case& c : {Case{0, 0.0f}, Case{5, 0.0625f}, Case{10, 0.125f}, Case{30, 0.3125f},
                          Case{175, 0.9375f}, Case{200, 1.0f}, Case{500, 1.0f}}) {
        EXPECT_FLOAT_EQ(SevenDayView::SegmentedFill(targets, c.points), c.fill) << c.points;
    }
    EXPECT_FLOAT_EQ(SevenDayView::SegmentedFill({}, 30), 0.0f);
}

TEST_F(SevenDayWindowTest, TheSixthAndEighthNodesShowTheirEquipmentAndTheOthersAreBoxes) {
    StartEvent();
    Later(1.0);
    SevenDayView* view = Open();
    ASSERT_NE(view, nullptr);
    const GameModule::TaskDetail* point = view->BoxWidgets()[0]->task.Get();
    ASSERT_NE(point, nullptr);
    const auto targets = point->GetNodeConditionValueArr();
    ASSERT_EQ(targets.size(), static_cast<std::size_t>(SevenDayView::kNodes));
    for (int i = 0; i < SevenDayView::kNodes; ++i) {
        const bool equip = i == 5 || i == 7;
        // The two arrays share one index and complement each other: a node has either a box or an
        // equipment cell, and the other entry is null.
        EXPECT_EQ(view->BoxWidgets()[i] == nullptr, equip) << "node " << i + 1;
        EXPECT_EQ(view->BarEquipWidgets()[i] != nullptr, equip) << "node " << i + 1;
        if (equip) {
            const auto reward = GameModule::TaskHelper::GetTaskNodeEquip(point->GetTaskId(), i);
            ASSERT_TRUE(reward.has_value()) << "node " << i + 1;
            EXPECT_EQ(view->BarEquipWidgets()[i]->item->UID(), 0);
            EXPECT_EQ(view->BarEquipWidgets()[i]->countText->GetText(),
                      std::to_string(static_cast<int>(targets[i])));
        } else {
            EXPECT_EQ(view->BoxWidgets()[i]->m_text_Count->GetText(),
                      std::to_string(static_cast<int>(targets[i])));
        }
    }
    EXPECT_EQ(view->m_text_Box6Point->GetText(), std::to_string(static_cast<int>(targets[5])));
    EXPECT_EQ(view->m_text_Box8Point->GetText(), std::to_string(static_cast<int>(targets[7])));

    // Points reaching a target shake its box at the next refresh, whatever day is shown.
    view->SwitchWidgets()[0]->OnClick();
    Add(DataFieldName::SevenDayPointCollect, targets[0]);
    EXPECT_EQ(view->BoxWidgets()[0]->m_animator_Main->CurrentState(), "Shark");
    EXPECT_EQ(view->BoxWidgets()[1]->m_animator_Main->CurrentState(), "Stand");

    // The sixth node grants its equipment and marks its cell.
    Add(DataFieldName::SevenDayPointCollect, targets[5] - targets[0]);
    const auto owned = GameModule::ModuleCenter::Instance().EquipmentModule().GetEquipmentInfoDic().size();
    view->BarEquipWidgets()[5]->OnNodeClick();
    EXPECT_NE(UIMgr::Instance().GetWindow<PropRewardView>(), nullptr);
    EXPECT_EQ(GameModule::ModuleCenter::Instance().EquipmentModule().GetEquipmentInfoDic().size(), owned + 1);
    Frames(2);
    EXPECT_TRUE(view->BarEquipWidgets()[5]->item->Parts().selected.Get()->ActiveSelf());
}

// Without a running event the window closes by itself within the 30 frames. The week is 168 hours
// long, so 169 is one hour past its end.
TEST_F(SevenDayWindowTest, TheWindowClosesWhenTheEventIsOverOrWasNeverOpen) {
    Open();
    Frames(30);
    EXPECT_EQ(UIMgr::Instance().GetWindow<SevenDayView>(), nullptr) << "no event group";

    StartEvent();
    ASSERT_NE(Open(), nullptr);
    Frames(30);
    Later(169.0);
    Frames(30);
    EXPECT_EQ(UIMgr::Instance().GetWindow<SevenDayView>(), nullptr) << "the week is over";
}

} // namespace
