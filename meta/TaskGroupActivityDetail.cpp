/*
 * Runs a task group whose window comes from its own record instead of table dates. CheckGroupState
 * either fills the task list and starts the reset timer or closes the group with phase -1, and
 * UpdateValue uses IsDayOpen to keep the tasks of days not yet open out of the red dot count.
 */
#include "meta/TaskGroupActivityDetail.h"

#include "meta/LobbyTables.h"
#include "meta/ModuleLinks.h"

#include "config/lobby/TaskLookup.h"
#include "config/lobby/TaskTables.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace GameModule {

bool TaskGroupActivityDetail::CheckGroupState() {
    if (TaskGroupOpen()) {
        ResetTaskList();
        StartResetTimer();
        return true;
    }
    engine::log::Warning(" 七日任务 Check  Release");
    // Read before CloseGroup overwrites the phase, so a group that was closed already is not
    // reported as changed again.
    const bool changed = data.Phase != -1;
    CloseGroup(-1);
    if (changed)
        taskModule->SetGroupIdDirty(data.GroupId);
    return false;
}

void TaskGroupActivityDetail::ResetTaskList() {
    // A list that is already filled carries the player's progress and must not be rebuilt.
    if (!data.TaskList.empty())
        return;
    for (const auto* row : GameConfig::GetGroupTasks(LobbyTables(), data.GroupId)) {
        TaskData task = NewTaskData(*row);
        // The day the event starts is login day 1.
        const auto login = std::ranges::find(task.Values, DataFieldName::LoginDay, &TaskValue::FieldName);
        if (login != task.Values.end())
            login->Value = std::max(login->Value, 1.0f);
        data.TaskList.push_back(std::move(task));
    }
}

bool TaskGroupActivityDetail::IsDayOpen(int dayIndex) const {
    const auto days = LobbyTables().TbSevenDay().DataList();
    if (dayIndex < 0 || static_cast<std::size_t>(dayIndex) >= days.size() || data.Phase < 0)
        return false;
    // The row's StartTime is in hours from the group's start: 24 opens the day once 86400 seconds
    // have passed.
    const DateTime opens =
        data.StartTime.AddSeconds(days[static_cast<std::size_t>(dayIndex)]->StartTime * 3600.0);
    return Now().Ticks() > opens.Ticks();
}

void TaskGroupActivityDetail::UpdateValue() {
    const auto days = LobbyTables().TbSevenDay().DataList();
    int sum = 0;
    for (std::size_t day = 0; day < days.size(); ++day) {
        if (!IsDayOpen(static_cast<int>(day)))
            continue;
        for (const int taskId : days[day]->TaskIDArr)
            if (const TaskDetail* task = GetTaskDetail(taskId))
                sum += task->GetReceivableCount();
    }
    if (const TaskDetail* point = GetPointTaskDetail())
        sum += point->GetReceivableCount();
    if (const TaskOpen* row = Row())
        SetRedNodeState(row->RedotId, sum);
}

} // namespace GameModule
