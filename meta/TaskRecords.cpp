#include "meta/TaskRecords.h"

#include "meta/RecordFields.h"

#include "engine/core/Log.h"

namespace GameModule {

using namespace RecordFields;

namespace {

RecordJson ToJson(const TaskData& task) {
    RecordJson nodes = RecordJson::array();
    for (const TaskNode& node : task.Nodes)
        nodes.push_back({{"NodeIndex", node.NodeIndex}, {"State", static_cast<int>(node.State)}});
    RecordJson values = RecordJson::array();
    for (const TaskValue& value : task.Values)
        values.push_back({{"FieldName", static_cast<int>(value.FieldName)}, {"Value", value.Value}});
    RecordJson json = RecordJson::object();
    json["GroupId"] = task.GroupId;
    json["TaskId"] = task.TaskId;
    json["NodeType"] = static_cast<int>(task.NodeType);
    json["Nodes"] = std::move(nodes);
    json["Values"] = std::move(values);
    return json;
}

bool ReadNode(const RecordJson& json, TaskNode& out) {
    if (!json.is_object() || !ReadNumber(json, "NodeIndex", out.NodeIndex) ||
        !ReadEnum(json, "State", out.State))
        return false;
    const int state = static_cast<int>(out.State);
    return state >= static_cast<int>(ReceiveState::Received) &&
           state <= static_cast<int>(ReceiveState::Receivable);
}

bool ReadValue(const RecordJson& json, TaskValue& out) {
    if (!json.is_object() || !ReadEnum(json, "FieldName", out.FieldName) ||
        !ReadNumber(json, "Value", out.Value))
        return false;
    const int name = static_cast<int>(out.FieldName);
    return name >= 0 && name < kDataFieldCount;
}

bool ReadTask(const RecordJson& json, TaskData& out) {
    return json.is_object() && ReadNumber(json, "GroupId", out.GroupId) &&
           ReadNumber(json, "TaskId", out.TaskId) && ReadEnum(json, "NodeType", out.NodeType) &&
           ReadList(json, "Nodes", out.Nodes, ReadNode) && ReadList(json, "Values", out.Values, ReadValue);
}

RecordJson ToJson(const TaskGroupData& group) {
    RecordJson tasks = RecordJson::array();
    for (const TaskData& task : group.TaskList)
        tasks.push_back(ToJson(task));
    RecordJson json = RecordJson::object();
    json["GroupId"] = group.GroupId;
    json["Phase"] = group.Phase;
    json["StartTime"] = group.StartTime.ToIso();
    json["EndTime"] = group.EndTime.ToIso();
    json["TaskList"] = std::move(tasks);
    json["PointTaskId"] = group.PointTaskId;
    return json;
}

bool ReadGroup(const RecordJson& json, TaskGroupData& out) {
    return json.is_object() && ReadNumber(json, "GroupId", out.GroupId) &&
           ReadNumber(json, "Phase", out.Phase) && ReadDate(json, "StartTime", out.StartTime) &&
           ReadDate(json, "EndTime", out.EndTime) && ReadList(json, "TaskList", out.TaskList, ReadTask) &&
           ReadNumber(json, "PointTaskId", out.PointTaskId);
}

} // namespace

RecordJson ToJson(const TaskModuleData& data) {
    RecordJson groups = RecordJson::object();
    for (const auto& [id, group] : data.GroupDataDic)
        groups[std::to_string(id)] = ToJson(group);
    RecordJson json = RecordJson::object();
    json["GroupDataDic"] = std::move(groups);
    return json;
}

bool FromJson(const RecordJson& json, TaskModuleData& out) {
    if (!json.is_object())
        return false;
    const auto it = json.find("GroupDataDic");
    if (it == json.end())
        return true;
    if (!it->is_object())
        return false;
    std::map<int, TaskGroupData> groups;
    for (const auto& [key, value] : it->items()) {
        const auto id = ParseInt(key);
        TaskGroupData group;
        if (!id || !ReadGroup(value, group))
            return false;
        groups[*id] = std::move(group);
    }
    out.GroupDataDic = std::move(groups);
    return true;
}

} // namespace GameModule
