/*
 * Runs the window of a seven-day event: a tab per day, that day's task rows, and a points bar with
 * reward nodes shared by all days. Choosing a tab goes through SwitchTaskGroup to SwitchRefresh,
 * which saves the old day's scroll position, fills the new day's rows and ends in Refresh. A state
 * change of the event's group calls Refresh alone, keeping the tab. Tasks are held as id
 * references and looked up again at each use, and both refresh paths first check that the event
 * still runs, closing the window if not.
 */
#include "ui/dialogs/SevenDayView.h"

#include "config/lobby/TaskTables.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "meta/LobbyTables.h"
#include "meta/ShowPropMgr.h"
#include "meta/TaskGroupActivityDetail.h"
#include "meta/TaskHelper.h"
#include "meta/TaskModule.h"
#include "shell/GameEvents.h"
#include "shell/LocalizationMgr.h"
#include "ui/core/EffectMgr.h"
#include "ui/core/GameUITool.h"
#include "ui/core/ItemEquipWidget.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"

#include <algorithm>
#include <string>

namespace GameUI {

namespace {

using GameModule::ReceiveState;
using GameUITool::SetShown;

// Gives null both when the group does not exist and when it is of another type, so callers test a
// single pointer. It is needed for IsDayOpen; the other queries manage with the plain TaskGroup
// result.
GameModule::TaskGroupActivityDetail* EventGroup() {
    return dynamic_cast<GameModule::TaskGroupActivityDetail*>(TaskGroup(SevenDayView::groupId));
}

} // namespace

// --- TaskSevenPanelWidget ------------------------------------------------------------------------

void TaskSevenPanelWidget::Init(const TaskPanelParam& param) {
    // GroupId is the zero-based day, equal to the tab index. Only the first scroll rect of the
    // parameter is used.
    childGroupId = param.GroupId;
    scrollRect = param.ScrollRect[0];
    // 1 is the vertical position that OnCreate also gives the scroll view, so a day not yet
    // visited opens there.
    scrollPos = 1.0f;
}

// The points task belongs to the event's group as a whole, not to one day, so every panel gives
// the same answer here. The same holds for the prop id and the time left below.
GameModule::TaskDetail* TaskSevenPanelWidget::GetPointTaskDetail() const {
    const GameModule::TaskGroupDetail* group = TaskGroup(SevenDayView::groupId);
    return group == nullptr ? nullptr : group->GetPointTaskDetail();
}

int TaskSevenPanelWidget::GetPointPropId() const {
    const GameModule::TaskGroupDetail* group = TaskGroup(SevenDayView::groupId);
    return group == nullptr ? 0 : group->GetPointPropId();
}

int TaskSevenPanelWidget::GetLeftTime() const {
    const GameModule::TaskGroupDetail* group = TaskGroup(SevenDayView::groupId);
    return group == nullptr ? 0 : group->GetTaskLeftTime();
}

std::vector<int> TaskSevenPanelWidget::DayTaskIds() const {
    // Table rows are numbered from 1 and days from 0, so day 0 reads row 1 and day 6 reads row 7.
    // A missing row yields an empty list and thus a count of 0.
    const auto* row = GameModule::LobbyTables().TbSevenDay().GetOrDefault(childGroupId + 1);
    return row == nullptr ? std::vector<int>{} : row->TaskIDArr;
}

int TaskSevenPanelWidget::GetTaskCount() const {
    return static_cast<int>(DayTaskIds().size());
}

// Collects the day's tasks, sorts them and hands them to the row widgets. Ids that the group does
// not know are skipped, so fewer tasks than GetTaskCount reports may reach the rows.
void TaskSevenPanelWidget::Refresh(const std::vector<TaskItemWidget*>& list) {
    std::vector<GameModule::TaskDetail*> tasks;
    if (const GameModule::TaskGroupDetail* group = TaskGroup(SevenDayView::groupId)) {
        for (const int id : DayTaskIds()) {
            if (GameModule::TaskDetail* task = group->GetTaskDetail(id)) {
                tasks.push_back(task);
            }
        }
    }
    ShowTaskRows(list, GameModule::TaskGroupDetail::GetSortTaskDetails(std::move(tasks)));
}

void TaskSevenPanelWidget::OnEnter(const std::vector<TaskItemWidget*>& list) {
    Refresh(list);
    // Comes after Refresh, since the rows must be filled before the remembered position can apply
    // to them.
    RestoreTaskScroll(scrollRect, scrollPos);
}

// The days share one scroll view, so each panel keeps its own position while another is shown.
// Without a scroll view the previous value stays.
void TaskSevenPanelWidget::OnLeave() {
    if (scrollRect != nullptr) {
        scrollPos = scrollRect->NormalizedPosition().y;
    }
}

// --- TaskBarEquipWidget --------------------------------------------------------------------------

void TaskBarEquipWidget::Init(const GameModule::TaskDetail& detail, int index) {
    // Keeps the group and task ids instead of the pointer, as the task is looked up again through
    // Get whenever it is needed and may be gone by then.
    task = {detail.Data().GroupId, detail.GetTaskId()};
    nodeIndex = index;
    // Init runs again on each tab switch, but the item and its click listener are made only once;
    // otherwise one tap would be handled several times. The listener reads the members at click
    // time, so it follows a changed task or node.
    if (item == nullptr) {
        item = CreateWidgetByResPath<ItemEquipWidget>(ItemEquipWidget::kWidgetLayout, gameObject());
        if (item != nullptr) {
            item->AddEvent([this](int, EquipmentItemType, glm::vec3) { OnNodeClick(); });
        }
    }
}

void TaskBarEquipWidget::Refresh() {
    const GameModule::TaskDetail* detail = task.Get();
    if (detail == nullptr) {
        return;
    }
    const auto conditions = GameModule::TaskHelper::GetTaskNodeConditions(task.taskId, nodeIndex);
    if (countText != nullptr) {
        // Shows the points the node asks for, taken from its first condition and cut to a whole
        // number; 0 if it has none. This precedes the equipment check, so the number appears even
        // when there is no equipment to draw.
        countText->SetText(
            std::to_string(conditions.empty() ? 0 : static_cast<int>(conditions.front().Value)));
    }
    const auto equip = GameModule::TaskHelper::GetTaskNodeEquip(task.taskId, nodeIndex);
    if (item == nullptr || !equip || equip->ID <= 0) {
        return;
    }
    item->ShowItemData(equip->ID, 1, equip->Quality, equip->Level, false);
    item->SetWearTagEnable(false);
    if (detail->GetNodeState(nodeIndex) == ReceiveState::Received) {
        item->SetSynState(SynItemState::Selected, false);
    }
}

void TaskBarEquipWidget::OnNodeClick() {
    const GameModule::TaskDetail* detail = task.Get();
    if (detail == nullptr) {
        return;
    }
    // One tap has three meanings: a node not yet reached previews its equipment, a reached one is
    // claimed, and a claimed one does nothing.
    switch (detail->GetNodeState(nodeIndex)) {
    case ReceiveState::NotReceive:
        if (const auto equip = GameModule::TaskHelper::GetTaskNodeEquip(task.taskId, nodeIndex);
            equip && equip->ID > 0) {
            GameModule::ShowPropMgr::Instance().ShowProp(GameModule::ShowPropType::EquipmentNone, equip->ID,
                                                         equip->Quality, equip->Level);
        }
        break;
    case ReceiveState::Receivable:
        ClaimTaskNode(*this, task, nodeIndex);
        break;
    case ReceiveState::Received:
        break;
    }
}

// --- SevenDayView --------------------------------------------------------------------------------

float SevenDayView::SegmentedFill(const std::vector<float>& targets, float points) {
    if (targets.empty()) {
        return 0.0f;
    }
    const float share = 1.0f / static_cast<float>(targets.size());
    float fill = 0.0f;
    float previous = 0.0f;
    float rest = points;
    for (const float target : targets) {
        if (rest <= 0.0f) {
            break;
        }
        const float span = target - previous;
        // A repeated target has a span of 0; as rest is above 0 here, the full share is taken and
        // no division by zero happens.
        fill += rest < span ? share * (rest / span) : share;
        // After a partly filled stretch this goes below 0, which ends the loop on the next pass.
        rest -= span;
        previous = target;
    }
    return fill;
}

const UIChildren<SevenDayView>& SevenDayView::BoundChildren() {
    static const UIChildren<SevenDayView> children{
        {"Main/TopPanel/m_btn_Close", &SevenDayView::m_btn_Close},
        {"Main/m_tf_bar", &SevenDayView::m_tf_bar, BindKind::Rect},
        {"Main/m_tf_bar/jd/m_img_PointBar", &SevenDayView::m_img_PointBar},
        {"Main/m_tf_bar/m_tf_progressIcon", &SevenDayView::m_tf_progressIcon, BindKind::Rect},
        {"Main/m_tf_bar/m_tf_progressIcon/m_text_PointCount", &SevenDayView::m_text_PointCount},
        {"Main/m_tf_bar/m_text_Box6Point", &SevenDayView::m_text_Box6Point},
        {"Main/m_tf_bar/m_text_Box8Point", &SevenDayView::m_text_Box8Point},
        {"Main/m_tf_bar/m_text_LeftTime", &SevenDayView::m_text_LeftTime},
        {"Main/m_go_CenterPanel", &SevenDayView::m_go_CenterPanel},
        {"Main/m_go_CenterPanel/Scroll View", &SevenDayView::scrollView},
        {"Main/m_go_CenterPanel/Scroll View/Viewport/m_tf_Content", &SevenDayView::m_tf_Content,
         BindKind::Rect},
        {"Main/m_tf_DayRootGroup", &SevenDayView::m_tf_DayRootGroup, BindKind::Rect},
        {UIIndexed{"Main/m_tf_bar/m_tf_Box{}Root", 1}, &SevenDayView::boxRoots, BindKind::Rect},
    };
    return children;
}

// The row, box and tab widgets have layouts of their own, so their bindings are declared along
// with the window's.
void SevenDayView::DeclareBindings() {
    UIBindings::DeclareWindow<SevenDayView>();
    TaskItemWidget::DeclareBindings(kItemLayout);
    TaskBarBoxWidget::DeclareBindings(kBoxLayout);
    TaskSwitchWidget::DeclareBindings(kSwitchLayout);
}

void SevenDayView::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void SevenDayView::OnRegisterEvent() {
    if (m_btn_Close != nullptr) {
        m_btn_Close->OnClick().AddListener([this] { Close(); }, Token());
    }
}

// Builds what lasts for the window's whole life: node widgets, tabs, one panel per tab and the
// subscriptions. No tasks are shown yet; that waits for OnVisible to choose a day.
void SevenDayView::OnCreate() {
    for (int i = 0; i < kNodes; ++i) {
        // Nodes whose root is missing get no widget, which is why later loops test both arrays for
        // null at each index.
        if (boxRoots[i] == nullptr) {
            continue;
        }
        if (IsEquipNode(i)) {
            barEquipWidgets[i] = CreateWidget<TaskBarEquipWidget>(boxRoots[i]);
            if (barEquipWidgets[i] != nullptr) {
                // i counts from 0, so 5 is the sixth node and takes the Box6 text; any other
                // equipment node takes the Box8 text.
                barEquipWidgets[i]->countText = i == 5 ? m_text_Box6Point : m_text_Box8Point;
            }
        } else {
            boxWidgets[i] = CreateWidgetByResPath<TaskBarBoxWidget>(kBoxLayout, boxRoots[i]);
        }
    }
    const LocalizationMgr& texts = LocalizationMgr::Instance();
    // The number of days is the number of children under the day root, so the layout decides it.
    // Tab k is captioned with the Common text whose key is k + 1.
    const int tabs = m_tf_DayRootGroup == nullptr ? 0 : m_tf_DayRootGroup->ChildCount();
    for (int k = 0; k < tabs; ++k) {
        switchRoots.push_back(m_tf_DayRootGroup->Child(k));
        auto* tab = CreateWidgetByResPath<TaskSwitchWidget>(kSwitchLayout, switchRoots.back());
        if (tab != nullptr) {
            tab->Init([this](int index) { SwitchTaskGroup(index); }, k,
                      texts.GetText(std::to_string(k + 1), GameConfig::Enum::TextSheet::Common));
        }
        // A tab that could not be created is stored as null too, so that an index in this list
        // stays equal to the day.
        switchWidgets.push_back(tab);
    }
    engine::ScrollRect* scroll = scrollView;
    if (scroll != nullptr) {
        scroll->SetNormalizedPosition({0.0f, 1.0f});
    }
    taskPanels.resize(static_cast<std::size_t>(tabs));
    for (int k = 0; k < tabs; ++k) {
        TaskPanelParam param;
        param.GroupId = k;
        param.ScrollRect = {scroll, nullptr};
        taskPanels[k].Init(param);
    }
    // Hands over a callback instead of a position, so the icon's place is worked out when it is
    // asked for.
    EffectMgr::SetCounter(
        EffectCounter::SevenDayProgress, [this] { return GetProgressIcon(); }, Token());
    // The event covers all task groups, hence the test on the id. No life token is passed here, so
    // the handle is kept and reset in OnDestroy.
    groupSubscription = engine::EventBus::Instance().Subscribe(
        GameEvents::ModuleEvent::Get().TaskGroupStateChange, [this](int id) {
            if (id == groupId) {
                Refresh();
            }
        });
}

void SevenDayView::OnVisible() {
    engine::Audio::Instance().PlaySound(kPopupSound);
    UIWindow::OnVisible();
    // Without a break the last open day wins: with days 0, 1 and 2 open the window starts on 2. If
    // none is open or there is no event group, it starts on 0.
    int day = 0;
    if (const GameModule::TaskGroupActivityDetail* group = EventGroup()) {
        for (int k = 0; k < static_cast<int>(taskPanels.size()); ++k) {
            if (group->IsDayOpen(k)) {
                day = k;
            }
        }
    }
    SwitchTaskGroup(day);
}

void SevenDayView::OnDestroy() {
    // The handler captures this, so the subscription ends before the rest of the window is torn
    // down.
    groupSubscription.Reset();
    countdown.Stop();
    UIWindow::OnDestroy();
}

// Returns true when the caller must stop, because the window is closing. The event counts as
// running only if the group exists, is open and has a points task.
bool SevenDayView::CloseWhenEventOver() {
    if (closing) {
        return true;
    }
    const GameModule::TaskGroupDetail* group = TaskGroup(groupId);
    if (group != nullptr && group->TaskGroupOpen() && group->GetPointTaskDetail() != nullptr) {
        return false;
    }
    if (group == nullptr) {
        engine::log::Warning("the seven-day group is not live; its window closes");
    }
    // Set before Close, so that a refresh arriving during or after closing returns at the top and
    // does not close a second time.
    closing = true;
    countdown.Stop();
    Close();
    return true;
}

void SevenDayView::SwitchTaskGroup(int index) {
    // With no tabs in the layout even day 0 is rejected here, which keeps SwitchRefresh from
    // indexing an empty panel list.
    if (index < 0 || index >= static_cast<int>(taskPanels.size())) {
        return;
    }
    // The old index must be saved before it is overwritten, as SwitchRefresh uses it to store the
    // scroll position of the day being left.
    lastShowIndex = curShowIndex;
    curShowIndex = index;
    const GameModule::TaskDetail* point = taskPanels[index].GetPointTaskDetail();
    pointTask = point == nullptr ? TaskRef{} : TaskRef{point->Data().GroupId, point->GetTaskId()};
    SwitchRefresh();
}

void SevenDayView::SwitchRefresh() {
    if (CloseWhenEventOver()) {
        return;
    }
    if (const GameModule::TaskDetail* point = pointTask.Get()) {
        const auto nodes = point->GetTaskNodes();
        // Stops at the shorter of the two lists: nodes without a widget slot are ignored, and
        // surplus widgets keep their earlier setting.
        for (int i = 0; i < kNodes && i < static_cast<int>(nodes.size()); ++i) {
            if (boxWidgets[i] != nullptr) {
                boxWidgets[i]->Init(*point, nodes[i].NodeIndex);
            }
            if (barEquipWidgets[i] != nullptr) {
                barEquipWidgets[i]->Init(*point, nodes[i].NodeIndex);
            }
        }
    }
    // The order matters: the old position is read before the shared rows change, then enough rows
    // are made for the new day, then OnEnter fills them and restores its position. Picking the
    // current tab again saves and restores the same panel.
    taskPanels[lastShowIndex].OnLeave();
    GrowTaskRows(*this, taskWidgetList, taskPanels[curShowIndex].GetTaskCount(), kItemLayout, m_tf_Content);
    taskPanels[curShowIndex].OnEnter(taskWidgetList);
    for (int k = 0; k < static_cast<int>(switchWidgets.size()); ++k) {
        if (switchWidgets[k] != nullptr) {
            switchWidgets[k]->SetActive(k == curShowIndex);
        }
    }
    // The callback reads curShowIndex each time it runs, not the index at the moment of starting.
    countdown.Start(
        m_text_LeftTime, "挑战结束倒计时：", [this] { return taskPanels[curShowIndex].GetLeftTime(); },
        Token());
    Refresh();
}

// Repaints the figures, nodes, tab locks and rows of the current day without touching the scroll
// position itself, so it suits both a tab switch and a change in the group's state.
void SevenDayView::Refresh() {
    if (CloseWhenEventOver()) {
        return;
    }
    const GameModule::TaskDetail* point = pointTask.Get();
    if (point != nullptr) {
        const auto values = point->GetTaskValues();
        const float points = values.empty() ? 0.0f : values.front().Value;
        if (m_text_PointCount != nullptr) {
            m_text_PointCount->SetText(std::to_string(static_cast<int>(points)));
        }
        if (m_img_PointBar != nullptr) {
            // The label drops the fraction, but the bar is given the exact points. If the points
            // task cannot be found, both keep what they last showed.
            m_img_PointBar->SetFillAmount(SegmentedFill(point->GetNodeConditionValueArr(), points));
        }
    }
    for (int i = 0; i < kNodes; ++i) {
        if (boxWidgets[i] != nullptr) {
            boxWidgets[i]->Refresh();
        }
        if (barEquipWidgets[i] != nullptr) {
            barEquipWidgets[i]->Refresh();
        }
    }
    const GameModule::TaskGroupActivityDetail* group = EventGroup();
    for (int k = 0; k < static_cast<int>(switchWidgets.size()); ++k) {
        if (switchWidgets[k] != nullptr) {
            // Without the event group every tab is shown as locked.
            switchWidgets[k]->SetUnLock(group != nullptr && group->IsDayOpen(k));
        }
    }
    taskPanels[curShowIndex].Refresh(taskWidgetList);
}

// Falls back to the zero vector when the layout has no icon, so the effect counter still gets a
// position.
glm::vec3 SevenDayView::GetProgressIcon() const {
    return m_tf_progressIcon == nullptr ? glm::vec3(0.0f) : m_tf_progressIcon->Position();
}

} // namespace GameUI
