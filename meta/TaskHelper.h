#pragma once

#include "meta/LobbyConfig.h"
#include "meta/TaskRecords.h"

#include "shell/ClassFactory.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace GameModule {

using TaskDetailInfo = GameConfig::External::TaskDetailInfo;
using TaskNodeInfo = GameConfig::Struct::TaskNodeInfo;

// A node policy: how the nodes of a task start and move on.
class ITaskNodeHandler {
public:
    virtual ~ITaskNodeHandler() = default;
    virtual std::vector<TaskNode> GetInitTaskNode(const std::vector<TaskNodeInfo>& infos) const = 0;
    // Updates `nodes` in place from the values; true when something changed.
    virtual bool UpdateNodeState(int taskId, std::vector<TaskNode>& nodes,
                                 const std::vector<TaskValue>& tasks) const = 0;
};

// One list row that shows the current node; a claim moves on to the next.
class OrderNodeHandler final : public ITaskNodeHandler {
public:
    std::vector<TaskNode> GetInitTaskNode(const std::vector<TaskNodeInfo>& infos) const override;
    bool UpdateNodeState(int taskId, std::vector<TaskNode>& nodes,
                         const std::vector<TaskValue>& tasks) const override;
};

// Every node at once, as the boxes of a points bar.
class EnumerationNodeHandler final : public ITaskNodeHandler {
public:
    std::vector<TaskNode> GetInitTaskNode(const std::vector<TaskNodeInfo>& infos) const override;
    bool UpdateNodeState(int taskId, std::vector<TaskNode>& nodes,
                         const std::vector<TaskValue>& tasks) const override;
};

// Lookups of the task tables shared by the task model and the task windows. A task without a row
// meets no condition, has no next node and grants nothing.
class TaskHelper {
public:
    static void Init();
    // Null for a type without a policy.
    static const ITaskNodeHandler* GetHandler(TaskNodeType type);
    static std::vector<TaskNode> GetInitTaskNode(TaskNodeType type, const std::vector<TaskNodeInfo>& infos);
    static bool UpdateNodeState(TaskNodeType type, int taskId, std::vector<TaskNode>& nodes,
                                const std::vector<TaskValue>& tasks);
    static std::vector<TaskValue>
    GetInitTaskValues(const std::vector<GameConfig::Enum::DataFieldName>& names);

    static const TaskDetailInfo* GetTask(int taskId);
    static TaskGroupDataType TaskGetDataType(int taskId);
    static bool MetCondition(DataFieldName name, float targetValue, const std::vector<TaskValue>& tasks);
    static bool MetTaskConditions(int taskId, int nodeIndex, const std::vector<TaskValue>& tasks);
    static bool MultCondition(int taskId);
    static int MetConditionCount(int taskId, int nodeIndex, const std::vector<TaskValue>& tasks);
    static std::string GetMultShowPrgStr(int taskId, int nodeIndex, const std::vector<TaskValue>& tasks);
    static float GetMultShowPrgValue(int taskId, int nodeIndex, const std::vector<TaskValue>& tasks);
    static std::vector<TaskValue> GetTaskNodeConditions(int taskId, int nodeIndex);
    static bool HasNextNode(int taskId, int nodeIndex);
    static std::vector<PropInfo> GetTaskNodeReward(int taskId, int nodeIndex);
    static std::optional<EquipmentGetParam> GetTaskNodeEquip(int taskId, int nodeIndex);
    // Period number of a group at `time`; the texts are local date-times.
    static int GetTaskPhase(const std::string& startTime, const std::string& endTime, int duration,
                            const DateTime& time);
    static void TaskNavigate(int taskId);

private:
    static const TaskNodeInfo* GetNode(int taskId, int nodeIndex);

    static inline bool inited = false;
    static inline ClassFactory<TaskNodeType, ITaskNodeHandler> nodeHandlerFac;
    static inline std::map<TaskNodeType, std::unique_ptr<ITaskNodeHandler>> nodeHandlerDic;
};

// A configuration date-time text as a local moment; nullopt when it cannot be read.
std::optional<DateTime> ParseTaskTime(const std::string& text, const DateTime& zone);

} // namespace GameModule
