/*
 * Supplies the parts task windows are built from: task rows, reward boxes, tabs and a countdown
 * text. Rows and boxes keep only a TaskRef, a pair of ids, and look the task up again at each
 * refresh and click, so Init has to come before Refresh. The node's ReceiveState decides both what
 * they show and what a click does, and claims go through ClaimTaskNode under the widget's Token().
 * No click handler here redraws its own widget; that is left to whoever calls Refresh.
 */
#include "ui/dialogs/TaskWidgets.h"

#include "engine/anim/Animator.h"
#include "engine/core/Timers.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "meta/ModuleCenter.h"
#include "meta/TaskHelper.h"
#include "meta/TaskModule.h"
#include "shell/LocalizationMgr.h"
#include "ui/core/GameUITool.h"
#include "ui/core/ItemCellParts.h"
#include "ui/core/PropRewardView.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UICommon.h"
#include "ui/core/UIMgr.h"

#include <algorithm>
#include <string>
#include <utility>

namespace GameUI {

namespace {

using GameUITool::SetShown;
using GameUITool::SetText;

using GameModule::ReceiveState;

// TaskItemWidget::Refresh sends this prop's count to the reward text and any other prop's count to
// the text on the icon.
constexpr int kDiamonds = 1001001;

engine::Routine RewardsShown() {
    UIMgr::Instance().ShowWindow<PropRewardView>();
    co_await engine::WaitFrame();
}

// Only waits a frame: the co_await is what makes this a coroutine, the form in which ReceiveReward
// is given both of its callbacks.
engine::Routine NothingClaimed() {
    co_await engine::WaitFrame();
}

// The node's first target, as the box and node texts show it.
std::string FirstTarget(int taskId, int nodeIndex) {
    const auto conditions = GameModule::TaskHelper::GetTaskNodeConditions(taskId, nodeIndex);
    // The cast drops the fraction, so a target of 20.9 reads "20".
    return conditions.empty() ? std::string("0") : std::to_string(static_cast<int>(conditions.front().Value));
}

} // namespace

GameModule::TaskGroupDetail* TaskGroup(int groupId) {
    return GameModule::ModuleCenter::Instance().TaskModule().GetGroupDetailById(groupId);
}

// Looked up on each call instead of kept as a pointer, so a group that has gone gives null, which
// the callers test for.
GameModule::TaskDetail* TaskRef::Get() const {
    GameModule::TaskGroupDetail* group = TaskGroup(groupId);
    return group == nullptr ? nullptr : group->GetTaskDetail(taskId);
}

void ClaimTaskNode(UIWindowBase& owner, const TaskRef& task, int nodeIndex) {
    GameModule::TaskDetail* detail = task.Get();
    if (detail == nullptr) {
        return;
    }
    engine::Routines::Start(detail->ReceiveReward(nodeIndex, RewardsShown, NothingClaimed), owner.Token());
}

void TaskCountdown::Start(engine::Text* shownText, const char* shownLabel, std::function<int()> timeLeft,
                          engine::LifeToken owner) {
    // A restart cancels the old timer first; otherwise two would tick and the handle of the older
    // one would be lost.
    Stop();
    text = shownText;
    label = shownLabel;
    left = std::move(timeLeft);
    // Writes the text now, without relying on the timer for the first value.
    Show();
    // The lambda holds `this`, so the countdown must stay at its address for as long as the timer
    // runs.
    timer = engine::Timers::Repeat(
        1.0, [this] { Show(); }, std::move(owner));
}

void TaskCountdown::Stop() {
    if (timer >= 0) {
        engine::Timers::Cancel(timer);
        timer = -1;
    }
}

void TaskCountdown::Show() const {
    // Calling an unset `left` would throw, hence the test. Negative time is clamped, so -5 is
    // formatted as 0.
    if (text != nullptr && left) {
        text->SetText(LocalizationMgr::Instance().GetText(label, GameConfig::Enum::TextSheet::UI) +
                      GameUITool::FormatTime(std::max(0, left()), true, true));
    }
}

// Rows are added but not removed: with 4 rows, a count of 7 creates three more and a count of 2
// none. ShowTaskRows hides the spare ones.
void GrowTaskRows(UIWindowBase& window, std::vector<TaskItemWidget*>& rows, int count, const char* layout,
                  engine::SceneObject* content) {
    while (static_cast<int>(rows.size()) < count) {
        auto* row = window.CreateWidgetByResPath<TaskItemWidget>(layout, content);
        // Without this exit a row that can't be created would keep the loop running for ever, as
        // the size would never reach `count`.
        if (row == nullptr) {
            return;
        }
        rows.push_back(row);
    }
}

void RestoreTaskScroll(engine::ScrollRect* scrollRect, float position) {
    if (scrollRect == nullptr) {
        return;
    }
    // Fitted before the position is set, because a normalised position is a share of the
    // scrollable length, and that changes with the rows shown.
    if (engine::RectTransform* content = scrollRect->Content()) {
        engine::FitContent(*content->Owner());
    }
    scrollRect->StopMovement();
    scrollRect->SetNormalizedPosition({0.0f, position});
}

void ShowTaskRows(const std::vector<TaskItemWidget*>& rows,
                  const std::vector<GameModule::TaskDetail*>& tasks) {
    // Rows and tasks pair up by index: spare rows are hidden, and tasks beyond the last row aren't
    // shown. The task list must hold no null pointers.
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (k < tasks.size()) {
            rows[k]->Init(*tasks[k]);
            rows[k]->Refresh();
            rows[k]->Show(true);
        } else {
            rows[k]->Show(false);
        }
    }
}

// --- TaskItemWidget ------------------------------------------------------------------------------

const UIChildren<TaskItemWidget>& TaskItemWidget::BoundChildren() {
    static const UIChildren<TaskItemWidget> children{
        {"m_go_Bar", &TaskItemWidget::m_go_Bar},
        {"m_go_Bar/m_img_Prg", &TaskItemWidget::m_img_Prg},
        {"m_text_Prg", &TaskItemWidget::m_text_Prg},
        {"m_text_Desc", &TaskItemWidget::m_text_Desc},
        {"m_img_Icon", &TaskItemWidget::m_img_Icon},
        {"m_img_Icon/m_text_PointCount", &TaskItemWidget::m_text_PointCount},
        {"m_text_RewardCount", &TaskItemWidget::m_text_RewardCount},
        {"m_btn_Receive", &TaskItemWidget::m_btn_Receive},
        {"m_btn_Receive/m_text_ReceiveBtn", &TaskItemWidget::m_text_ReceiveBtn},
        {"m_btn_GoNow", &TaskItemWidget::m_btn_GoNow},
        {"m_btn_GoNow/m_text_GoNowBtn", &TaskItemWidget::m_text_GoNowBtn},
        {"m_go_Received", &TaskItemWidget::m_go_Received},
    };
    return children;
}

void TaskItemWidget::DeclareBindings(const std::string& layout) {
    // The layout is part of the name, so the same widget class can be declared for several layouts
    // with one set of child paths.
    UIBindings::Declare({"TaskItemWidget:" + layout, layout, UIBindings::Paths<TaskItemWidget>()});
}

void TaskItemWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void TaskItemWidget::OnRegisterEvent() {
    if (m_btn_GoNow != nullptr) {
        m_btn_GoNow->OnClick().AddListener([this] { OnGoNow(); }, Token());
    }
    if (m_btn_Receive != nullptr) {
        m_btn_Receive->OnClick().AddListener([this] { OnReceive(); }, Token());
    }
}

void TaskItemWidget::Init(const GameModule::TaskDetail& detail) {
    task = {detail.Data().GroupId, detail.GetTaskId()};
}

void TaskItemWidget::Refresh() {
    const GameModule::TaskDetail* detail = task.Get();
    if (detail == nullptr || detail->Data().Nodes.empty()) {
        return;
    }
    // A row stands for the task's first node only, and OnReceive claims that same node.
    const GameModule::TaskNode node = detail->Data().Nodes.front();
    // The diamond count, with its icon, only where the node grants diamonds.
    SetShown(m_text_RewardCount, false);
    // Each reward other than diamonds overwrites the icon's count, so the last one wins. With 50
    // diamonds and 10 of another prop, the reward text reads 50 and the icon's text 10.
    for (const auto& prop : GameModule::TaskHelper::GetTaskNodeReward(task.taskId, node.NodeIndex)) {
        if (prop.PropID == kDiamonds) {
            SetText(m_text_RewardCount, std::to_string(prop.Count));
            SetShown(m_text_RewardCount, true);
        } else {
            if (m_img_Icon != nullptr) {
                if (auto sprite = ItemCell::EquipSprite(std::to_string(prop.PropID))) {
                    m_img_Icon->SetSprite(std::move(sprite));
                }
            }
            SetText(m_text_PointCount, std::to_string(prop.Count));
        }
    }
    SetText(m_text_Prg, detail->GetShowPrgStr());
    if (m_img_Prg != nullptr) {
        m_img_Prg->SetFillAmount(detail->GetShowPrgValue());
    }
    SetText(m_text_Desc, detail->GetTaskDescStr());
    // The three tests exclude one another, so going to the task and claiming it are never offered
    // together.
    SetShown(m_btn_GoNow, node.State == ReceiveState::NotReceive);
    SetShown(m_btn_Receive, node.State == ReceiveState::Receivable);
    SetShown(m_go_Received, node.State == ReceiveState::Received);
}

void TaskItemWidget::OnGoNow() {
    // Copied because closing the window may destroy this row, while the task id is still needed
    // for the navigation afterwards.
    const TaskRef target = task;
    if (target.groupId == kSevenDayGroup) {
        UIMgr::Instance().CloseWindow("SevenDayView");
    } else {
        UIMgr::Instance().CloseWindow("MainTaskView");
    }
    GameModule::TaskHelper::TaskNavigate(target.taskId);
}

void TaskItemWidget::OnReceive() {
    const GameModule::TaskDetail* detail = task.Get();
    if (detail != nullptr && !detail->Data().Nodes.empty()) {
        ClaimTaskNode(*this, task, detail->Data().Nodes.front().NodeIndex);
    }
}

// --- TaskBarBoxWidget ----------------------------------------------------------------------------

const UIChildren<TaskBarBoxWidget>& TaskBarBoxWidget::BoundChildren() {
    static const UIChildren<TaskBarBoxWidget> children{
        {"m_animator_Main", &TaskBarBoxWidget::m_animator_Main},
        {"m_animator_Main/m_btn_Box", &TaskBarBoxWidget::m_btn_Box},
        {"m_animator_Main/m_go_BoxOpen", &TaskBarBoxWidget::m_go_BoxOpen},
        {"m_animator_Main/m_text_Count", &TaskBarBoxWidget::m_text_Count},
    };
    return children;
}

void TaskBarBoxWidget::DeclareBindings(const std::string& layout) {
    UIBindings::Declare({"TaskBarBoxWidget:" + layout, layout, UIBindings::Paths<TaskBarBoxWidget>()});
}

void TaskBarBoxWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void TaskBarBoxWidget::OnRegisterEvent() {
    if (m_btn_Box != nullptr) {
        m_btn_Box->OnClick().AddListener([this] { OnBoxClick(); }, Token());
    }
}

void TaskBarBoxWidget::Init(const GameModule::TaskDetail& detail, int index) {
    task = {detail.Data().GroupId, detail.GetTaskId()};
    nodeIndex = index;
}

void TaskBarBoxWidget::Refresh() {
    const GameModule::TaskDetail* detail = task.Get();
    if (detail == nullptr) {
        return;
    }
    const ReceiveState state = detail->GetNodeState(nodeIndex);
    SetShown(m_btn_Box, state != ReceiveState::Received);
    SetShown(m_go_BoxOpen, state == ReceiveState::Received);
    if (m_animator_Main != nullptr) {
        // Only a claimable box plays "Shark"; waiting and claimed boxes both play "Stand".
        m_animator_Main->Play(state == ReceiveState::Receivable ? "Shark" : "Stand", 0.0f);
    }
    SetText(m_text_Count, FirstTarget(task.taskId, nodeIndex));
}

void TaskBarBoxWidget::OnBoxClick() {
    const GameModule::TaskDetail* detail = task.Get();
    if (detail == nullptr) {
        return;
    }
    // One button serves two purposes: while the node can't be claimed yet, a bubble at the box
    // lists its rewards, and once it can, the click claims it. Refresh hides the button for a
    // received node, so that case has nothing to do.
    switch (detail->GetNodeState(nodeIndex)) {
    case ReceiveState::NotReceive: {
        std::vector<std::pair<int, int>> contents;
        for (const auto& prop : GameModule::TaskHelper::GetTaskNodeReward(task.taskId, nodeIndex)) {
            contents.emplace_back(prop.PropID, prop.Count);
        }
        GameModule::ModuleCenter::Instance().ShowInfoPropBubble(gameObject()->Position(), contents,
                                                                kBubbleOffset);
        break;
    }
    case ReceiveState::Receivable:
        ClaimTaskNode(*this, task, nodeIndex);
        break;
    case ReceiveState::Received:
        break;
    }
}

// --- TaskSwitchWidget ----------------------------------------------------------------------------

const UIChildren<TaskSwitchWidget>& TaskSwitchWidget::BoundChildren() {
    static const UIChildren<TaskSwitchWidget> children{
        {"m_go_hight", &TaskSwitchWidget::m_go_hight},
        {"m_btn_bg", &TaskSwitchWidget::m_btn_bg},
        {"m_text_Desc", &TaskSwitchWidget::m_text_Desc},
        {"m_tf_Lock", &TaskSwitchWidget::m_tf_Lock},
    };
    return children;
}

void TaskSwitchWidget::DeclareBindings(const std::string& layout) {
    UIBindings::Declare({"TaskSwitchWidget:" + layout, layout, UIBindings::Paths<TaskSwitchWidget>()});
}

void TaskSwitchWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void TaskSwitchWidget::OnRegisterEvent() {
    if (m_btn_bg != nullptr) {
        m_btn_bg->OnClick().AddListener([this] { OnClick(); }, Token());
    }
}

void TaskSwitchWidget::Init(std::function<void(int)> onSwitch, int tabIndex, const std::string& label) {
    action = std::move(onSwitch);
    index = tabIndex;
    SetText(m_text_Desc, label);
}

void TaskSwitchWidget::SetActive(bool value) {
    // When nothing changes the shown parts aren't touched, so they keep the layout's own look
    // until the first real change.
    if (value == active) {
        return;
    }
    active = value;
    SetShown(m_go_hight, active);
    // The active tab loses its button, so it can't be picked again.
    SetShown(m_btn_bg, !active);
}

void TaskSwitchWidget::SetUnLock(bool value) {
    unLock = value;
    SetShown(m_tf_Lock, !unLock);
}

void TaskSwitchWidget::OnClick() {
    // A locked tab answers with a tip and never reaches the action.
    if (!unLock) {
        GameModule::ModuleCenter::Instance().ShowMessageTip(GameModule::MessageTip::UnLockView);
        return;
    }
    // The tab only reports its index; it doesn't mark itself active, so whoever handles the switch
    // has to call SetActive on the tabs.
    if (!active && action) {
        action(index);
    }
}

} // namespace GameUI
