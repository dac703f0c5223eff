/*
 * Holds the plain records that task progress is kept in, nested as module, group, task, then nodes
 * and values. Each record lists its members in a Fields template, which hands a visitor the name
 * and a reference, so one list can serve both code that reads a record and code that fills it.
 * Equality goes member by member down the whole tree, so a single changed value makes two
 * TaskModuleData differ.
 */
#pragma once

#include "meta/DataFieldName.h"
#include "meta/DateTime.h"
#include "meta/Records.h"

#include "config/lobby/TaskTables.h"
#include "shell/Tables.h"

#include <map>
#include <vector>

namespace GameModule {

using TaskNodeType = GameConfig::Enum::TaskNodeType;
using TaskGroupDataType = GameConfig::Enum::TaskGroupDataType;
using TaskGroupTriggerType = GameConfig::Enum::TaskGroupTriggerType;

// Descending order is the display order.
enum class ReceiveState : int { Received = 0, NotReceive = 1, Receivable = 2 };
// The enum has a fixed int base, so a cast can yield a number without a name; 3, for example,
// gives false here.
bool IsMember(ReceiveState state);

// Progress a task has counted on one statistic.
struct TaskValue {
    DataFieldName FieldName = DataFieldName::PlayerLevel;
    float Value = 0.0f;
    // Floats are compared exactly, without tolerance, so even a rounding difference makes two
    // values unequal.
    bool operator==(const TaskValue&) const = default;

    // Self deduces as const or non-const from the argument, so the visitor gets a read-only or a
    // writable reference to match.
    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("FieldName", self.FieldName);
        visit("Value", self.Value);
    }
};

struct TaskNode {
    // Index into the task row's NodeInfo.
    int NodeIndex = 0;
    ReceiveState State = ReceiveState::NotReceive;
    bool operator==(const TaskNode&) const = default;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("NodeIndex", self.NodeIndex);
        visit("State", self.State);
    }
};

struct TaskData {
    int GroupId = 0;
    int TaskId = 0;
    TaskNodeType NodeType = TaskNodeType::Order;
    std::vector<TaskNode> Nodes;
    // One per statistic of the row, in row order.
    std::vector<TaskValue> Values;
    // Vector order counts: the same nodes or values in another order compare unequal.
    bool operator==(const TaskData&) const = default;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("GroupId", self.GroupId);
        visit("TaskId", self.TaskId);
        visit("NodeType", self.NodeType);
        visit("Nodes", self.Nodes);
        visit("Values", self.Values);
    }
};

struct TaskGroupData {
    int GroupId = 0;
    // 0 not yet opened, -1 ended, 1 and up the current period.
    int Phase = 0;
    // The current period; the minimum moment while closed.
    DateTime StartTime;
    DateTime EndTime;
    std::vector<TaskData> TaskList;
    int PointTaskId = 0;
    bool operator==(const TaskGroupData&) const = default;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("GroupId", self.GroupId);
        visit("Phase", self.Phase);
        visit("StartTime", self.StartTime);
        visit("EndTime", self.EndTime);
        visit("TaskList", self.TaskList);
        visit("PointTaskId", self.PointTaskId);
    }
};

struct TaskModuleData {
    std::map<int, TaskGroupData> GroupDataDic;
    bool operator==(const TaskModuleData&) const = default;

    template <typename Self, typename V> static void Fields(Self& self, V&& visit) {
        visit("GroupDataDic", self.GroupDataDic);
    }
};

} // namespace GameModule
