/*
 * Shows three groups of tasks one tab at a time, with a points bar and boxes for a group that has
 * a point task. SwitchTaskGroup records the tab and its point task, SwitchRefresh swaps panels,
 * rows and countdown, and Refresh fills in the numbers; a state change of the shown group enters
 * at Refresh alone. Groups are looked up by id at each use, and the window closes itself when the
 * shown one is gone.
 */
#include "ui/dialogs/MainTaskView.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "meta/ModuleCenter.h"
#include "meta/RedotMgr.h"
#include "meta/TaskHelper.h"
#include "meta/TaskModule.h"
#include "shell/DevTools.h"
#include "shell/GameEvents.h"
#include "shell/LocalizationMgr.h"
#include "ui/core/EffectMgr.h"
#include "ui/core/GameUITool.h"
#include "ui/core/ItemCellParts.h"
#include "ui/core/LobbyRedot.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"

#include <algorithm>
#include <string>
#include <utility>

namespace GameUI {

namespace {

using GameUITool::SetShown;

using GameConfig::Enum::TextSheet;
using GameModule::DataFieldName;

// Indexed by tab, in the same order as groupIdArr and switchName.
constexpr std::array<int, MainTaskView::kTabs> kTabRedots{
    static_cast<int>(GameModule::RedotMgr::RedPathType::DaiyTaskBtn),
    static_cast<int>(GameModule::RedotMgr::RedPathType::WeeklyTaskBtn),
    static_cast<int>(GameModule::RedotMgr::RedPathType::CareerTaskBtn)};

} // namespace

// --- TaskNormalPanelWidget -----------------------------------------------------------------------

void TaskNormalPanelWidget::Init(const TaskPanelParam& param) {
    groupId = param.GroupId;
    const GameModule::TaskGroupDetail* group = Group();
    // Slot 0 is the layout with a points bar, slot 1 the one without. A group that is not live at
    // this moment also gets slot 1, and the choice is not made again later.
    const std::size_t slot = group != nullptr && group->GetPointTaskDetail() != nullptr ? 0 : 1;
    panel = param.Panel[slot];
    bar = param.Bar[slot];
    scrollRect = param.ScrollRect[slot];
    scrollPos = 1.0f;
}

// Null has two meanings here: the group is not live, or it is live but has no point task.
GameModule::TaskDetail* TaskNormalPanelWidget::GetPointTaskDetail() const {
    const GameModule::TaskGroupDetail* group = Group();
    return group == nullptr ? nullptr : group->GetPointTaskDetail();
}

int TaskNormalPanelWidget::GetPointPropId() const {
    const GameModule::TaskGroupDetail* group = Group();
    return group == nullptr ? 0 : group->GetPointPropId();
}

// Leaves out the point task, which the bar shows; SwitchRefresh sizes the row list by this number.
int TaskNormalPanelWidget::GetTaskCount() const {
    const GameModule::TaskGroupDetail* group = Group();
    return group == nullptr ? 0 : static_cast<int>(group->GetExceptPointTask().size());
}

int TaskNormalPanelWidget::GetLeftTime() const {
    const GameModule::TaskGroupDetail* group = Group();
    return group == nullptr ? 0 : group->GetTaskLeftTime();
}

// The rows are filled before the scroll position is put back, because a normalized position is
// relative to the content.
void TaskNormalPanelWidget::OnEnter(const std::vector<TaskItemWidget*>& list) {
    SetShown(panel, true);
    SetShown(bar, true);
    Refresh(list);
    RestoreTaskScroll(scrollRect, scrollPos);
}

void TaskNormalPanelWidget::Refresh(const std::vector<TaskItemWidget*>& list) {
    const GameModule::TaskGroupDetail* group = Group();
    ShowTaskRows(list,
                 group == nullptr ? std::vector<GameModule::TaskDetail*>{} : group->GetSortTaskDetails());
}

void TaskNormalPanelWidget::OnLeave() {
    // The position is kept per panel because daily and weekly share one ScrollRect: leaving daily
    // at 0.4 stores 0.4 here, and weekly can then scroll without losing it.
    if (scrollRect != nullptr) {
        scrollPos = scrollRect->NormalizedPosition().y;
    }
    SetShown(panel, false);
    SetShown(bar, false);
}

// --- MainTaskView --------------------------------------------------------------------------------

const UIChildren<MainTaskView>& MainTaskView::BoundChildren() {
    // Built once, on the first call. One pattern with a placeholder covers the whole boxRoots
    // array, while the switch roots have unlike names and are listed in tab order.
    static const UIChildren<MainTaskView> children{
        {"Main/TopPanel/m_img_Title", &MainTaskView::m_img_Title},
        {"Main/TopPanel/m_btn_TestAdd", &MainTaskView::m_btn_TestAdd},
        {"Main/TopPanel/m_btn_TestAdd1", &MainTaskView::m_btn_TestAdd1},
        {"Main/TopPanel/m_btn_TestAdd2", &MainTaskView::m_btn_TestAdd2},
        {"Main/TopPanel/m_btn_TestAdd3", &MainTaskView::m_btn_TestAdd3},
        {"Main/TopPanel/m_btn_Close", &MainTaskView::m_btn_Close},
        {"Main/TopPanel/m_text_Title", &MainTaskView::m_text_Title},
        {"Main/m_go_PointBar", &MainTaskView::m_go_PointBar},
        {"Main/m_go_PointBar/Bar/m_img_PointBar", &MainTaskView::m_img_PointBar},
        {"Main/m_go_PointBar/m_img_PointIcon", &MainTaskView::m_img_PointIcon},
        {"Main/m_go_PointBar/m_img_PointIcon/m_text_PointCount", &MainTaskView::m_text_PointCount},
        {"Main/m_go_PointBar/m_text_LeftTime", &MainTaskView::m_text_LeftTime},
        {"Main/m_go_CenterPanel", &MainTaskView::m_go_CenterPanel},
        {"Main/m_go_CenterPanel/Scroll View/Viewport/m_tf_Content", &MainTaskView::m_tf_Content,
         BindKind::Rect},
        {"Main/m_go_CenterPanel/Scroll View", &MainTaskView::centerScroll},
        {"Main/m_go_AchievePanel", &MainTaskView::m_go_AchievePanel},
        {"Main/m_go_AchievePanel/Scroll View/Viewport/m_tf_AchieveContent",
         &MainTaskView::m_tf_AchieveContent, BindKind::Rect},
        {"Main/m_go_AchievePanel/Scroll View", &MainTaskView::achieveScroll},
        {UIIndexed{"Main/m_go_PointBar/m_tf_Box{}Root", 1}, &MainTaskView::boxRoots, BindKind::Rect},
        {std::array<std::string, kTabs>{"Main/m_tf_DailyRoot", "Main/m_tf_WeekliesRoot",
                                        "Main/m_tf_AchievementsRoot"},
         &MainTaskView::switchRoots, BindKind::Rect},
    };
    return children;
}

void MainTaskView::DeclareBindings() {
    // TaskItemWidget is declared twice below because one class drives two layouts.
    UIBindings::DeclareWindow<MainTaskView>();
    TaskItemWidget::DeclareBindings(kNormalItemLayout);
    TaskItemWidget::DeclareBindings(kAchieveItemLayout);
    TaskBarBoxWidget::DeclareBindings(kBoxLayout);
    TaskSwitchWidget::DeclareBindings(kSwitchLayout);
}

void MainTaskView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void MainTaskView::OnRegisterEvent() {
    if (m_btn_Close != nullptr) {
        m_btn_Close->OnClick().AddListener([this] { Close(); }, Token());
    }
    // Test buttons: each adds one to a statistic; they exist only with the developer tools.
    const std::pair<engine::Button*, DataFieldName> tests[] = {
        {m_btn_TestAdd, DataFieldName::DailyTaskPoint},
        {m_btn_TestAdd1, DataFieldName::LoginDay},
        {m_btn_TestAdd2, DataFieldName::UpgradeEquipment},
        {m_btn_TestAdd3, DataFieldName::PartakeMainLine}};
    for (const auto& [button, field] : tests) {
        if (button == nullptr) {
            continue;
        }
        // Without the developer tools the button is hidden and gets no listener. The listener
        // copies field, since the loop variable is gone by the time of a click.
        button->Owner()->SetActive(DevTools::Enabled());
        if (DevTools::Enabled()) {
            button->OnClick().AddListener(
                [field] { GameModule::ModuleCenter::Instance().AddDataField(field, 1.0); }, Token());
        }
    }
}

void MainTaskView::OnCreate() {
    for (int i = 0; i < kBoxes; ++i) {
        boxWidgets[i] = CreateWidgetByResPath<TaskBarBoxWidget>(kBoxLayout, boxRoots[i]);
    }
    const LocalizationMgr& texts = LocalizationMgr::Instance();
    for (int i = 0; i < kTabs; ++i) {
        switchWidgets[i] = CreateWidgetByResPath<TaskSwitchWidget>(kSwitchLayout, switchRoots[i]);
        if (switchWidgets[i] != nullptr) {
            switchWidgets[i]->Init([this](int index) { SwitchTaskGroup(index); }, i,
                                   texts.GetText(switchName[i], TextSheet::Common));
            CreatRedPoint(*this, switchWidgets[i]->gameObject(), kTabRedots[i]);
        }
    }
    // Each panel is offered both slots and Init picks one; only GroupId changes between the
    // rounds. The second bar is null because the layout without a point task has none.
    TaskPanelParam param;
    param.Panel = {m_go_CenterPanel, m_go_AchievePanel};
    param.Bar = {m_go_PointBar, nullptr};
    param.ScrollRect = {centerScroll, achieveScroll};
    for (int i = 0; i < kTabs; ++i) {
        param.GroupId = groupIdArr[i];
        taskPanels[i].Init(param);
    }
    // A function is registered instead of a position, so the icon's place is read when it is asked
    // for.
    EffectMgr::SetCounter(
        EffectCounter::TaskPoint, [this] { return GetPointIcon(); }, Token());
    groupSubscription =
        engine::EventBus::Instance().Subscribe(GameEvents::ModuleEvent::Get().TaskGroupStateChange,
                                               [this](int groupId) { OnTaskGroupStateChange(groupId); });
}

void MainTaskView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    UIWindow::OnVisible();
    // Opens the first tab with something to collect: counts of 0, 2 and 1 open index 1. If no
    // group has anything, index 0 is opened. The tab chosen before the window was last hidden is
    // not kept.
    int first = 0;
    for (int i = 0; i < kTabs; ++i) {
        const GameModule::TaskGroupDetail* group = TaskGroup(groupIdArr[i]);
        if (group != nullptr && group->GetReceivableCount() > 0) {
            first = i;
            break;
        }
    }
    SwitchTaskGroup(first);
}

void MainTaskView::OnDestroy() {
    // The subscription and the countdown both call back into this window, so they end before the
    // base class takes it down.
    groupSubscription.Reset();
    countdown.Stop();
    UIWindow::OnDestroy();
}

// SwitchRefresh and Refresh call this first. True means that Close has already been called, so the
// caller must return at once.
bool MainTaskView::CloseWhenGroupMissing() {
    if (TaskGroup(groupIdArr[curShowIndex]) != nullptr) {
        return false;
    }
    engine::log::Warning("task group {} is not live; the task window closes", groupIdArr[curShowIndex]);
    countdown.Stop();
    Close();
    return true;
}

void MainTaskView::SwitchTaskGroup(int index) {
    if (index < 0 || index >= kTabs) {
        return;
    }
    // Saved before curShowIndex is overwritten, since SwitchRefresh has to know which panel to
    // leave. Choosing the open tab again makes both equal, and that panel then leaves and
    // re-enters with its scroll position.
    lastShowIndex = curShowIndex;
    curShowIndex = index;
    const GameModule::TaskDetail* point = taskPanels[index].GetPointTaskDetail();
    // Ids are kept instead of the pointer, because Refresh runs later, from events, and resolves
    // the task afresh through Get(). An empty TaskRef marks a group without a point task.
    pointTask = point == nullptr ? TaskRef{} : TaskRef{point->Data().GroupId, point->GetTaskId()};
    pointPropId = taskPanels[index].GetPointPropId();
    SwitchRefresh();
}

void MainTaskView::SwitchRefresh() {
    if (CloseWhenGroupMissing()) {
        return;
    }
    if (m_text_Title != nullptr) {
        m_text_Title->SetText(
            LocalizationMgr::Instance().GetText(switchName[curShowIndex], TextSheet::Common));
    }
    // With no prop id or no sprite, the icon stays as it was.
    if (pointPropId > 0 && m_img_PointIcon != nullptr) {
        if (auto sprite = ItemCell::EquipSprite(std::to_string(pointPropId))) {
            m_img_PointIcon->SetSprite(std::move(sprite));
        }
    }
    const GameModule::TaskDetail* point = pointTask.Get();
    SetShown(m_go_PointBar, point != nullptr);
    if (point != nullptr) {
        const auto nodes = point->GetTaskNodes();
        // Box i takes node i, so a task with 3 nodes sets up boxes 0 to 2, and a sixth node would
        // have no box.
        for (int i = 0; i < kBoxes; ++i) {
            if (boxWidgets[i] != nullptr && i < static_cast<int>(nodes.size())) {
                boxWidgets[i]->Init(*point, nodes[i].NodeIndex);
            }
        }
    }
    SetShown(m_go_CenterPanel, point != nullptr);
    SetShown(m_go_AchievePanel, point == nullptr);

    // Leaving comes before entering, because daily and weekly share the same panel and bar: the
    // other way round, OnLeave would hide what OnEnter had just shown.
    taskPanels[lastShowIndex].OnLeave();
    const int count = taskPanels[curShowIndex].GetTaskCount();
    // The two layouts need separate row lists. The chosen one is prepared for the new tab's count
    // before OnEnter fills it.
    curTaskList = point != nullptr ? &taskNormalWidgetList : &taskAchieveWidgetList;
    GrowTaskRows(*this, *curTaskList, count, point != nullptr ? kNormalItemLayout : kAchieveItemLayout,
                 point != nullptr ? m_tf_Content : m_tf_AchieveContent);
    taskPanels[curShowIndex].OnEnter(*curTaskList);
    for (int i = 0; i < kTabs; ++i) {
        if (switchWidgets[i] != nullptr) {
            switchWidgets[i]->SetActive(i == curShowIndex);
        }
    }
    // The function reads curShowIndex when it runs, so it reports the left time of the tab shown
    // at that moment.
    countdown.Start(
        m_text_LeftTime, "刷新倒计时：", [this] { return taskPanels[curShowIndex].GetLeftTime(); }, Token());
    Refresh();
}

void MainTaskView::Refresh() {
    if (CloseWhenGroupMissing()) {
        return;
    }
    if (const GameModule::TaskDetail* point = pointTask.Get()) {
        const auto values = point->GetTaskValues();
        const float points = values.empty() ? 0.0f : values.front().Value;
        if (m_text_PointCount != nullptr) {
            m_text_PointCount->SetText(std::to_string(static_cast<int>(points)));
        }
        const auto last = point->GetLastCondition();
        const float target = last.empty() ? 0.0f : last.front().Value;
        if (m_img_PointBar != nullptr) {
            // The bar is full at the first value of the last condition. With a target of 100, 60
            // points give 0.6, and 120 give 1.2, which is clamped to 1. A target of 0 gives an
            // empty bar without dividing.
            m_img_PointBar->SetFillAmount(target > 0.0f ? std::clamp(points / target, 0.0f, 1.0f) : 0.0f);
        }
        for (TaskBarBoxWidget* box : boxWidgets) {
            if (box != nullptr) {
                box->Refresh();
            }
        }
    }
    taskPanels[curShowIndex].Refresh(*curTaskList);
}

void MainTaskView::OnTaskGroupStateChange(int groupId) {
    // The other tabs can wait: their rows are filled from the live group when they are entered.
    if (groupId == groupIdArr[curShowIndex]) {
        Refresh();
    }
}

glm::vec3 MainTaskView::GetPointIcon() const {
    return m_img_PointIcon == nullptr ? glm::vec3(0.0f) : m_img_PointIcon->Owner()->Position();
}

} // namespace GameUI
