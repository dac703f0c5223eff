/*
 * Runs task groups from their table rows to claimed rewards. TaskModule builds groups for unlocked
 * rows, a group owns one TaskDetail per task, and one listener per statistic passes changes on to
 * all details of the group. The details hold the live progress and data.TaskList is a copy, so
 * UpdateDataTaskList must run before that list is saved or used to rebuild details. Changed groups
 * collect in dirtyGroupIdList until UpdateValue sends their events. One timer per group watches
 * its end, and another in the module waits for the next group to start.
 */
#include "meta/TaskModule.h"

#include "meta/DataFieldModule.h"
#include "meta/LobbyTables.h"
#include "meta/ModuleCenter.h"
#include "meta/ModuleLinks.h"
#include "meta/TaskGroupActivityDetail.h"
#include "meta/TaskHelper.h"

#include "config/lobby/EquipmentTables.h"
#include "config/lobby/FirstRow.h"
#include "config/lobby/TaskLookup.h"
#include "config/lobby/TaskTables.h"
#include "engine/core/Log.h"
#include "engine/core/Timers.h"
#include "shell/GameEvents.h"
#include "shell/LocalizationMgr.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace GameModule {

namespace {

using TextSheet = GameConfig::Enum::TextSheet;

// The general format of a float: at most seven significant digits, no trailing zeros.
std::string FloatText(float value) {
    // 5.0 gives "5" and 2.5 gives "2.5"; from ten million on the text switches to exponent form.
    return fmt::format("{:.7g}", value);
}

DateTime AddHours(const DateTime& from, double hours) {
    return from.AddSeconds(hours * 3600.0);
}

} // namespace

// --- TaskDetail -------------------------------------------------------------------------------

void TaskDetail::Init(TaskModule& owner, TaskData taskData) {
    module = &owner;
    data = std::move(taskData);
    dataType = TaskHelper::TaskGetDataType(data.TaskId);
    // CheckState is used in place of CheckNodeState, so building a detail does not by itself mark
    // the group as changed.
    CheckState();
}

void TaskDetail::OnTrigger(DataFieldName name, float newValue, float oldValue, int) {
    const auto entry = std::ranges::find(data.Values, name, &TaskValue::FieldName);
    if (entry == data.Values.end())
        return;
    // Total follows the statistic itself, while Recalculate adds up what changed since the task
    // began: with 3 on the task, a statistic going from 10 to 12 makes it 5.
    if (dataType == TaskGroupDataType::Total)
        entry->Value = newValue;
    else if (dataType == TaskGroupDataType::Recalculate)
        entry->Value += newValue - oldValue;
    // Runs even if no node changes state, because the progress shown for the group has moved.
    CheckNodeState();
}

void TaskDetail::CheckNodeState() {
    module->SetGroupIdDirty(data.GroupId);
    CheckState();
}

void TaskDetail::CheckState() {
    TaskHelper::UpdateNodeState(data.NodeType, data.TaskId, data.Nodes, data.Values);
}

bool TaskDetail::Claim(int nodeIndex) {
    // The node must be both listed and Receivable. A second claim of the same node, or one for a
    // node not reached yet, ends here with nothing granted.
    const auto node = std::ranges::find_if(data.Nodes, [nodeIndex](const TaskNode& candidate) {
        return candidate.NodeIndex == nodeIndex && candidate.State == ReceiveState::Receivable;
    });
    if (node == data.Nodes.end())
        return false;
    // Kept as a position because the grant below can change statistics and so run the node policy
    // on this very list. Both policies leave a Receivable node alone, so the position still points
    // to the claimed node afterwards.
    const std::size_t position = static_cast<std::size_t>(node - data.Nodes.begin());
    ModuleCenter& hub = ModuleCenter::Instance();
    hub.AddProp(TaskHelper::GetTaskNodeReward(data.TaskId, nodeIndex), ChangeReason::Normal);
    if (const auto equip = TaskHelper::GetTaskNodeEquip(data.TaskId, nodeIndex); equip && equip->ID > 0)
        hub.AddEquipment({*equip});
    // The grant may have moved this task through its statistics; positions stay, nodes change in place.
    data.Nodes[position].State = ReceiveState::Received;
    // Lets an order task move on at once: after node 0 is claimed, its single entry becomes node 1
    // if the table has one, so the claimed index is no longer listed.
    CheckNodeState();
    return true;
}

// The claim is complete before the first wait, so the reward does not depend on the success
// routine running to its end. Both routines are taken by value, which keeps them alive in the
// coroutine while it is suspended.
engine::Routine TaskDetail::ReceiveReward(int nodeIndex, TaskRoutine success, TaskRoutine failed) {
    if (Claim(nodeIndex)) {
        if (success)
            co_await success();
    } else if (failed) {
        co_await failed();
    }
}

int TaskDetail::GetReceivableCount() const {
    return static_cast<int>(std::ranges::count(data.Nodes, ReceiveState::Receivable, &TaskNode::State));
}

// The argument is a position in Nodes, not a NodeIndex. For an order task position 0 is the
// current node, whatever its index. Positions outside the list count as NotReceive.
ReceiveState TaskDetail::GetNodeState(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= data.Nodes.size())
        return ReceiveState::NotReceive;
    return data.Nodes[static_cast<std::size_t>(i)].State;
}

int TaskDetail::FirstNodeIndex() const {
    return data.Nodes.empty() ? 0 : data.Nodes.front().NodeIndex;
}

std::vector<TaskValue> TaskDetail::GetNodeCondition(int nodeIndex) const {
    return TaskHelper::GetTaskNodeConditions(data.TaskId, nodeIndex);
}

// Uses the last node now listed. For an order task that is the current node, not the last one in
// the table.
std::vector<TaskValue> TaskDetail::GetLastCondition() const {
    return data.Nodes.empty() ? std::vector<TaskValue>{} : GetNodeCondition(data.Nodes.back().NodeIndex);
}

std::vector<float> TaskDetail::GetNodeConditionValueArr() const {
    std::vector<float> targets;
    for (const TaskNode& node : data.Nodes) {
        const auto conditions = GetNodeCondition(node.NodeIndex);
        // A node without conditions still adds a 0, so that target i keeps belonging to node i.
        // Further conditions of a node are not included.
        targets.push_back(conditions.empty() ? 0.0f : conditions.front().Value);
    }
    return targets;
}

float TaskDetail::GetShowConditionValue() const {
    const auto conditions = GetNodeCondition(FirstNodeIndex());
    return conditions.empty() ? 0.0f : conditions.front().Value;
}

float TaskDetail::GetShowCurValue() const {
    if (data.Values.empty())
        return 0.0f;
    // With several statistics the lowest value stands for the task.
    return std::ranges::min(data.Values, {}, &TaskValue::Value).Value;
}

std::string TaskDetail::GetShowPrgStr() const {
    if (TaskHelper::MultCondition(data.TaskId))
        return TaskHelper::GetMultShowPrgStr(data.TaskId, FirstNodeIndex(), data.Values);
    // A task passed beyond its target reads "5/5", not "6/5".
    const float target = GetShowConditionValue();
    return FloatText(std::min(GetShowCurValue(), target)) + "/" + FloatText(target);
}

// A zero target counts as complete, which also avoids dividing by zero. The ratio can pass 1: a
// value of 6 against a target of 5 gives 1.2, and GetSortTaskDetails compares these uncapped
// values.
float TaskDetail::GetShowPrgValue() const {
    if (TaskHelper::MultCondition(data.TaskId))
        return TaskHelper::GetMultShowPrgValue(data.TaskId, FirstNodeIndex(), data.Values);
    const float target = GetShowConditionValue();
    return target == 0.0f ? 1.0f : GetShowCurValue() / target;
}

std::string TaskDetail::GetShowConditionDesc() const {
    const auto conditions = GetNodeCondition(FirstNodeIndex());
    if (conditions.empty())
        return "0";
    const TaskValue& first = conditions.front();
    if (first.FieldName == DataFieldName::WeaponsEquipmentQuality) {
        // The target counts qualities from one step higher than the enum does: a target of 4 looks
        // up the quality with number 3. If no row matches, the plain number is shown.
        const auto quality = static_cast<GameConfig::Enum::PropQuality>(static_cast<int>(first.Value) - 1);
        const auto* show =
            GameConfig::FirstRow(LobbyTables().TbEquipmentQualityShowInfo(),
                                 [quality](const auto& row) { return row.Quality == quality; });
        if (show != nullptr)
            return LocalizationMgr::Instance().GetText(show->Name, TextSheet::Common);
    }
    return fmt::format("{}", static_cast<int>(first.Value));
}

std::string TaskDetail::GetTaskDescStr() const {
    const TaskDetailInfo* row = TaskHelper::GetTask(data.TaskId);
    if (row == nullptr)
        return {};
    // A stored node index can lie beyond the nodes the table has; the text is then formatted with
    // a count of 0.
    const auto* node = FirstNodeIndex() < static_cast<int>(row->NodeInfo.size())
                           ? &row->NodeInfo[static_cast<std::size_t>(FirstNodeIndex())]
                           : nullptr;
    return LocalizationMgr::Instance().GetTextFormat(row->Desc, TextSheet::Common, GetShowConditionDesc(),
                                                     node ? node->MetCount : 0);
}

// --- TaskGroupDetail --------------------------------------------------------------------------

void TaskGroupDetail::Init(TaskModule& module) {
    taskModule = &module;
    fieldModule = &module.FieldModule();
    // The order matters: the check settles which tasks the period has, the details are built from
    // that list, and the listeners are registered for the statistics named in it. Both pointers
    // above must be set first, as the check uses them.
    CheckGroupState();
    AddTaskDetail();
    AddTasksListener();
}

const TaskOpen* TaskGroupDetail::Row() const {
    const TaskOpen* row = LobbyTables().TbTaskOpen().GetOrDefault(data.GroupId);
    if (row == nullptr)
        engine::log::Error("task group {} has no TbTaskOpen row", data.GroupId);
    return row;
}

// True means that a new period began and the list was rebuilt. A phase of 0 (not started) or below
// (closed) empties the group, and an unchanged phase keeps the saved progress.
bool TaskGroupDetail::CheckGroupState() {
    const TaskOpen* row = Row();
    const int phase = row ? TaskHelper::GetTaskPhase(row->StartTime, row->EndTime, row->Duration, Now()) : -1;
    if (phase <= 0) {
        // Compared before CloseGroup stores the new phase, so a repeated check of a closed group
        // reports no change.
        const bool changed = phase != data.Phase;
        CloseGroup(phase);
        if (changed)
            taskModule->SetGroupIdDirty(data.GroupId);
        return false;
    }
    if (phase != data.Phase) {
        // ResetTaskGroup works out the period's times from data.Phase, so the phase has to be
        // stored first.
        data.Phase = phase;
        ResetTaskGroup();
        // The points statistic must be zeroed before the list is rebuilt, because NewTaskData
        // copies current values into Total tasks and would carry over the last period's points.
        ResetTaskPointField();
        ResetTaskList();
        if (row->Duration > 0)
            StartResetTimer();
        taskModule->SetGroupIdDirty(data.GroupId);
        return true;
    }
    if (row->Duration > 0)
        StartResetTimer();
    return false;
}

// Clears progress, timer, listeners and details together, so nothing keeps counting for a closed
// group. MinValue in both times makes TaskGroupOpen false from then on.
void TaskGroupDetail::CloseGroup(int phase) {
    data.Phase = phase;
    data.StartTime = DateTime::MinValue();
    data.EndTime = DateTime::MinValue();
    data.TaskList.clear();
    StopResetTimer();
    RemoveAllDataFieldListener();
    taskDetailList.clear();
}

void TaskGroupDetail::ResetTaskGroup() {
    const TaskOpen* row = Row();
    const auto start = row ? ParseTaskTime(row->StartTime, Now()) : std::nullopt;
    if (!start)
        return;
    // Periods follow one another from the configured start, with the duration in hours: phase 3
    // with a duration of 24 runs from 48 to 72 hours after it.
    data.StartTime = AddHours(*start, static_cast<double>(row->Duration) * (data.Phase - 1));
    data.EndTime = AddHours(*start, static_cast<double>(row->Duration) * data.Phase);
}

void TaskGroupDetail::ResetTaskPointField() {
    // The statistic to reset is taken from the first condition of the points task's node 0; if
    // there is none, nothing is reset.
    const auto conditions = TaskHelper::GetTaskNodeConditions(GetPointTaskId(), 0);
    if (!conditions.empty())
        fieldModule->SetDataField(conditions.front().FieldName, 0.0f);
}

// Nodes start as not received even when the copied values already reach a target; TaskDetail::Init
// checks them right after and makes them Receivable.
TaskData TaskGroupDetail::NewTaskData(const GameConfig::External::TaskDetailInfo& row) const {
    TaskData task;
    task.GroupId = data.GroupId;
    task.TaskId = row.ID;
    task.NodeType = row.NodeType;
    task.Nodes = TaskHelper::GetInitTaskNode(row.NodeType, row.NodeInfo);
    task.Values = TaskHelper::GetInitTaskValues(row.DataFields);
    // A "reach" target counts what the player already has, not only what comes next.
    if (row.GetDataType == TaskGroupDataType::Total)
        for (TaskValue& value : task.Values)
            value.Value = fieldModule->GetDataField(value.FieldName);
    return task;
}

void TaskGroupDetail::ResetTaskList() {
    data.TaskList.clear();
    for (const auto* row : GameConfig::GetGroupTasks(LobbyTables(), data.GroupId))
        data.TaskList.push_back(NewTaskData(*row));
}

void TaskGroupDetail::StartResetTimer() {
    // Cancels a running timer first, so repeated checks of the group do not leave several timers
    // ticking.
    StopResetTimer();
    resetTimer = engine::Timers::Repeat(
        1.0, [this] { OnResetTimer(); }, lifetime.Token());
}

void TaskGroupDetail::StopResetTimer() {
    // An id of -1 means that no timer runs. The exchange resets it along with the cancel, so a
    // second call does nothing.
    if (resetTimer != -1)
        engine::Timers::Cancel(std::exchange(resetTimer, -1));
}

void TaskGroupDetail::OnResetTimer() {
    if (GetTaskLeftTime() > 0)
        return;
    // The live progress is in the details. If the phase turns out unchanged, CheckGroupState keeps
    // data.TaskList and AddTaskDetail rebuilds the details from it, so without this copy the
    // progress made since the last one would be lost.
    UpdateDataTaskList();
    CheckGroupState();
    AddTaskDetail();
    AddTasksListener();
}

// Details are reused by position, so a pointer obtained earlier may show a different task after a
// new period, and it dangles once the group closes or its list shrinks. Each detail gets its own
// copy of the task data.
void TaskGroupDetail::AddTaskDetail() {
    for (std::size_t i = 0; i < data.TaskList.size(); ++i) {
        if (i == taskDetailList.size())
            taskDetailList.push_back(std::make_unique<TaskDetail>());
        taskDetailList[i]->Init(*taskModule, data.TaskList[i]);
    }
    // A shorter list (the table lost a task) must not leave stale tasks behind.
    taskDetailList.resize(data.TaskList.size());
}

void TaskGroupDetail::AddTasksListener() {
    for (const TaskData& task : data.TaskList) {
        for (const TaskValue& value : task.Values) {
            // One listener per statistic serves the whole group. Its callback goes through
            // taskDetailList when it is called, so rebuilt details are reached without registering
            // again; a second listener would add Recalculate changes twice.
            if (listenerDic.contains(value.FieldName))
                continue;
            const DataFieldName name = value.FieldName;
            listenerDic[name] =
                fieldModule->AddChangeListener(name, [this, name](float now, float old, int reason) {
                    for (const auto& detail : taskDetailList)
                        detail->OnTrigger(name, now, old, reason);
                });
        }
    }
}

void TaskGroupDetail::RemoveAllDataFieldListener() {
    for (const auto& [name, id] : listenerDic)
        fieldModule->RemoveChangeListener(name, id);
    listenerDic.clear();
}

// Copies the progress from the details back into the record, the opposite direction of
// AddTaskDetail.
void TaskGroupDetail::UpdateDataTaskList() {
    data.TaskList.clear();
    for (const auto& detail : taskDetailList)
        data.TaskList.push_back(detail->Data());
}

void TaskGroupDetail::Release() {
    StopResetTimer();
    // The field module is null until Init has run, and then no listener can have been registered.
    if (fieldModule != nullptr)
        RemoveAllDataFieldListener();
    taskDetailList.clear();
}

void TaskGroupDetail::UpdateValue() {
    if (const TaskOpen* row = Row())
        SetRedNodeState(row->RedotId, GetReceivableCount());
}

bool TaskGroupDetail::TaskGroupOpen() const {
    const DateTime now = Now();
    // The start belongs to the window and the end does not, so at the exact end time the group is
    // closed.
    return data.StartTime.Ticks() <= now.Ticks() && now.Ticks() < data.EndTime.Ticks();
}

int TaskGroupDetail::GetTaskLeftTime() const {
    if (data.Phase < 0)
        return 0;
    // A group whose period ended, or whose single period has no end before its start, has none left.
    const double left = std::floor(SecondsBetween(Now(), data.EndTime));
    // Rounding down makes 0.4 seconds read as 0, so OnResetTimer can check a moment early; the
    // phase is then still the same and the check just restarts the timer. The upper limit keeps
    // the conversion to int defined for far end dates.
    return static_cast<int>(std::clamp(left, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

int TaskGroupDetail::GetReceivableCount() const {
    int count = 0;
    for (const auto& detail : taskDetailList)
        count += detail->GetReceivableCount();
    return count;
}

// The pointer is borrowed from the group and null when the task is not in the current list.
TaskDetail* TaskGroupDetail::GetTaskDetail(int taskId) const {
    for (const auto& detail : taskDetailList)
        if (detail->GetTaskId() == taskId)
            return detail.get();
    return nullptr;
}

int TaskGroupDetail::GetPointTaskId() const {
    const TaskOpen* row = Row();
    return row ? row->PointTaskId : 0;
}

int TaskGroupDetail::GetPointPropId() const {
    const TaskOpen* row = Row();
    return row ? row->PointProp : 0;
}

// The points task is shown as a bar of its own, so it is left out here. The pointers stay owned by
// the group.
std::vector<TaskDetail*> TaskGroupDetail::GetExceptPointTask() const {
    std::vector<TaskDetail*> tasks;
    const int point = GetPointTaskId();
    for (const auto& detail : taskDetailList)
        if (detail->GetTaskId() != point)
            tasks.push_back(detail.get());
    return tasks;
}

// Sorts by the state of the first listed node, higher enum value first, then by progress, highest
// first. Tasks equal in both may come out in any order.
std::vector<TaskDetail*> TaskGroupDetail::GetSortTaskDetails(std::vector<TaskDetail*> list) {
    if (list.size() > 1)
        std::ranges::sort(list, [](const TaskDetail* a, const TaskDetail* b) {
            const ReceiveState stateA = a->GetNodeState(0);
            const ReceiveState stateB = b->GetNodeState(0);
            if (stateA != stateB)
                return stateA > stateB;
            return a->GetShowPrgValue() > b->GetShowPrgValue();
        });
    return list;
}

// --- TaskModule -------------------------------------------------------------------------------

void TaskModule::Init() {
    TaskHelper::Init();
    data = GetLocalData(TaskModuleData{});
    groupDetailDic.clear();
    // Emptied before the groups are built, because they mark themselves as changed while they
    // initialise.
    dirtyGroupIdList.clear();
    // Needs the saved data loaded above, since SavedOr takes each group's record from it.
    GetGroupDetail();
    // An unlocked function can satisfy a row's TaskUnlock, so the table is walked again; groups
    // that exist already are skipped.
    unlockSubscription = engine::EventBus::Instance().Subscribe(
        GameDefine::EventDefine::Get().FunctionUnlockEvent, [this](int) { GetGroupDetail(); });
    SetDirty();
}

void TaskModule::ReInit() {
    data = GetLocalData(TaskModuleData{});
    // The old groups have to drop their listeners and timers before new ones are built from the
    // reloaded record.
    ReleaseGroups();
    dirtyGroupIdList.clear();
    GetGroupDetail();
    SetDirty();
}

void TaskModule::ReleaseGroups() {
    for (const auto& [id, group] : groupDetailDic)
        group->Release();
    groupDetailDic.clear();
}

void TaskModule::Release() {
    ModuleBase::Release();
    StopOpenTimer();
    unlockSubscription.Reset();
    ReleaseGroups();
}

void TaskModule::Save2Local() {
    // The saved dictionary is rebuilt from the groups that exist now. A closed event group is
    // still among them, so its phase of -1 is saved and the next load does not give it a new
    // window.
    data.GroupDataDic.clear();
    for (const auto& [id, group] : groupDetailDic) {
        group->UpdateDataTaskList();
        data.GroupDataDic[id] = group->Data();
    }
    SetBaseData(ToJson(data));
    ModuleBase::Save2Local();
}

void TaskModule::UpdateValue() {
    for (const auto& [id, group] : groupDetailDic)
        group->UpdateValue();
    // The list is emptied before the events go out, so a group marked again by a receiver waits
    // for the next update and does not alter the list being walked.
    const auto changed = std::exchange(dirtyGroupIdList, {});
    for (const int id : changed)
        engine::EventBus::Instance().Send(GameEvents::ModuleEvent::Get().TaskGroupStateChange, id);
}

TaskGroupDetail* TaskModule::GetGroupDetailById(int groupId) const {
    const auto found = groupDetailDic.find(groupId);
    return found == groupDetailDic.end() ? nullptr : found->second.get();
}

// A group is listed once however many of its tasks change, so it gets one event per update. The
// module itself is marked for saving each time.
void TaskModule::SetGroupIdDirty(int groupId) {
    if (std::ranges::find(dirtyGroupIdList, groupId) == dirtyGroupIdList.end())
        dirtyGroupIdList.push_back(groupId);
    SetDirty();
}

// Adds what is due and can be run repeatedly: at start, after an unlock and from the open timer.
// minTime gathers the shortest wait among groups that have not started, with -1 for none.
void TaskModule::GetGroupDetail() {
    std::int64_t minTime = -1;
    for (const TaskOpen* row : LobbyTables().TbTaskOpen().DataList()) {
        // A TaskUnlock of -1 means that the group needs no unlocked function.
        if (row->TaskUnlock != -1 && !IsUnlcoked(row->TaskUnlock))
            continue;
        if (row->TriggerType == TaskGroupTriggerType::Event)
            AddEventGroupDetail(*row);
        else if (row->TriggerType == TaskGroupTriggerType::Time)
            AddTimeGroupDetail(*row, minTime);
    }
    if (minTime != -1)
        StartOpenTimer(minTime);
}

// A saved record replaces the fresh one as a whole, including its phase and times; the two are not
// merged.
TaskGroupData TaskModule::SavedOr(int groupId, TaskGroupData fresh) const {
    const auto saved = data.GroupDataDic.find(groupId);
    return saved == data.GroupDataDic.end() ? std::move(fresh) : saved->second;
}

void TaskModule::AddGroup(std::unique_ptr<TaskGroupDetail> group) {
    // Moving the unique_ptr hands over ownership without moving the object, so this reference
    // stays valid and Init can run once the group is stored.
    TaskGroupDetail& added = *group;
    const int id = added.Data().GroupId;
    groupDetailDic[id] = std::move(group);
    added.Init(*this);
}

void TaskModule::AddTimeGroupDetail(const TaskOpen& row, std::int64_t& minTime) {
    const DateTime now = Now();
    const int phase = TaskHelper::GetTaskPhase(row.StartTime, row.EndTime, row.Duration, now);
    if (phase < 0)
        return;
    if (phase == 0) {
        const auto start = ParseTaskTime(row.StartTime, now);
        // Rounded up so the timer does not fire before the start: waits of 90.2 and 300 seconds
        // leave 91 in minTime.
        const auto seconds = static_cast<std::int64_t>(std::ceil(start ? SecondsBetween(now, *start) : 0.0));
        if (minTime == -1 || seconds < minTime)
            minTime = seconds;
        return;
    }
    if (groupDetailDic.contains(row.ID))
        return;
    TaskGroupData fresh;
    fresh.GroupId = row.ID;
    fresh.PointTaskId = row.PointTaskId;
    // The saved record may belong to an earlier period. CheckGroupState, called from Init, notices
    // the different phase and starts the list afresh.
    AddGroup(std::make_unique<TaskGroupDetail>(SavedOr(row.ID, std::move(fresh))));
}

void TaskModule::AddEventGroupDetail(const TaskOpen& row) {
    if (groupDetailDic.contains(row.ID))
        return;
    const DateTime now = Now();
    TaskGroupData fresh;
    fresh.GroupId = row.ID;
    // An event group has a single period, so its phase is fixed at 1 and its window starts now: a
    // duration of 168 hours ends it seven days later. These values apply on the first run; later
    // loads use the saved ones.
    fresh.Phase = 1;
    fresh.StartTime = now;
    fresh.EndTime = AddHours(now, row.Duration);
    fresh.PointTaskId = row.PointTaskId;
    AddGroup(std::make_unique<TaskGroupActivityDetail>(SavedOr(row.ID, std::move(fresh))));
}

void TaskModule::StartOpenTimer(std::int64_t seconds) {
    // One timer is enough for all waiting groups, because GetGroupDetail works out the shortest
    // wait again when it fires.
    StopOpenTimer();
    // At least a second, so a start that has just passed cannot spin the timer every frame.
    openTimer = engine::Timers::Repeat(
        std::max<double>(1.0, static_cast<double>(seconds)), [this] { GetGroupDetail(); }, lifetime.Token());
}

void TaskModule::StopOpenTimer() {
    if (openTimer != -1)
        engine::Timers::Cancel(std::exchange(openTimer, -1));
}

} // namespace GameModule
