#pragma once

#include "meta/DataFieldName.h"
#include "meta/ModuleBase.h"
#include "meta/TaskRecords.h"

#include "config/lobby/TaskTables.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "engine/events/EventBus.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GameModule {

class DataFieldModule;
class TaskModule;

using TaskOpen = GameConfig::External::TaskOpen;
// Makes the routine that a claim runs after it succeeded or failed.
using TaskRoutine = std::function<engine::Routine()>;

// The live copy of one task of a group.
class TaskDetail {
public:
    void Init(TaskModule& module, TaskData taskData);
    // A change of one of the task's statistics.
    void OnTrigger(DataFieldName name, float newValue, float oldValue, int reason);
    // Claims the node when the routine starts: grants its rewards and moves the task on.
    engine::Routine ReceiveReward(int nodeIndex, TaskRoutine success, TaskRoutine failed);

    int GetReceivableCount() const;
    int GetTaskId() const { return data.TaskId; }
    ReceiveState GetNodeState(int i) const;
    std::vector<TaskNode> GetTaskNodes() const { return data.Nodes; }
    std::vector<TaskValue> GetTaskValues() const { return data.Values; }
    std::vector<TaskValue> GetNodeCondition(int nodeIndex) const;
    std::vector<TaskValue> GetLastCondition() const;
    std::vector<float> GetNodeConditionValueArr() const;
    float GetShowConditionValue() const;
    float GetShowCurValue() const;
    std::string GetShowPrgStr() const;
    float GetShowPrgValue() const;
    std::string GetShowConditionDesc() const;
    std::string GetTaskDescStr() const;
    const TaskData& Data() const { return data; }

private:
    bool Claim(int nodeIndex);
    void CheckNodeState();
    void CheckState();
    int FirstNodeIndex() const;

    TaskModule* module = nullptr;
    TaskData data;
    TaskGroupDataType dataType = TaskGroupDataType::Total;
};

// One task group: its periods, its tasks and their statistic listeners.
class TaskGroupDetail {
public:
    explicit TaskGroupDetail(TaskGroupData groupData) : data(std::move(groupData)) {}
    virtual ~TaskGroupDetail() = default;
    TaskGroupDetail(const TaskGroupDetail&) = delete;
    TaskGroupDetail& operator=(const TaskGroupDetail&) = delete;

    void Init(TaskModule& module);
    // Opens, moves on or closes the group by the clock; true when a new period started.
    virtual bool CheckGroupState();
    virtual void ResetTaskList();
    // The group's badge.
    virtual void UpdateValue();

    bool TaskGroupOpen() const;
    int GetTaskLeftTime() const;
    int GetReceivableCount() const;
    // Null when the group has no such task.
    TaskDetail* GetTaskDetail(int taskId) const;
    int GetPointTaskId() const;
    int GetPointPropId() const;
    TaskDetail* GetPointTaskDetail() const { return GetTaskDetail(GetPointTaskId()); }
    std::vector<TaskDetail*> GetExceptPointTask() const;
    std::vector<TaskDetail*> GetSortTaskDetails() const { return GetSortTaskDetails(GetExceptPointTask()); }
    static std::vector<TaskDetail*> GetSortTaskDetails(std::vector<TaskDetail*> list);

    // Copies the live tasks back into the group data.
    void UpdateDataTaskList();
    const TaskGroupData& Data() const { return data; }
    // Stops the timer and drops the listeners and tasks.
    void Release();

protected:
    const TaskOpen* Row() const;
    // A fresh task of the row, its "reach" values already at the statistics' current values.
    TaskData NewTaskData(const GameConfig::External::TaskDetailInfo& row) const;
    void StartResetTimer();
    void StopResetTimer();
    void AddTaskDetail();
    void AddTasksListener();
    void RemoveAllDataFieldListener();
    // Closes the group: no period, no tasks, no listeners, no badge share.
    void CloseGroup(int phase);

    TaskGroupData data;
    std::vector<std::unique_ptr<TaskDetail>> taskDetailList;
    std::map<DataFieldName, int> listenerDic;
    int resetTimer = -1;
    TaskModule* taskModule = nullptr;
    DataFieldModule* fieldModule = nullptr;

private:
    void ResetTaskGroup();
    void ResetTaskPointField();
    void OnResetTimer();

    engine::Lifetime lifetime;
};

// The player's task lists: daily, weekly, career and the seven-day event.
class TaskModule final : public ModuleBase {
public:
    explicit TaskModule(DataFieldModule& fieldModule) : ModuleBase("TaskModule"), fieldModule(fieldModule) {}

    void Init() override;
    void ReInit() override;
    void Save2Local() override;
    void UpdateValue() override;
    void Release() override;

    // Null when the group is not live.
    TaskGroupDetail* GetGroupDetailById(int groupId) const;
    void SetGroupIdDirty(int groupId);
    DataFieldModule& FieldModule() { return fieldModule; }

private:
    void GetGroupDetail();
    void AddTimeGroupDetail(const TaskOpen& row, std::int64_t& minTime);
    void AddEventGroupDetail(const TaskOpen& row);
    void AddGroup(std::unique_ptr<TaskGroupDetail> group);
    TaskGroupData SavedOr(int groupId, TaskGroupData fresh) const;
    void StartOpenTimer(std::int64_t seconds);
    void StopOpenTimer();
    void ReleaseGroups();

    DataFieldModule& fieldModule;
    TaskModuleData data;
    std::map<int, std::unique_ptr<TaskGroupDetail>> groupDetailDic;
    int openTimer = -1;
    std::vector<int> dirtyGroupIdList;
    engine::Subscription unlockSubscription;
    engine::Lifetime lifetime;
};

} // namespace GameModule
