/*
 * Answers questions about a task from its table row and moves its nodes between not receivable,
 * receivable and received. A node policy, picked by TaskNodeType and created on first use, decides
 * which nodes a task lists and how they advance; it asks MetTaskConditions, which counts the
 * statistics that reach the node's targets. Targets and rewards are paired by position with the
 * field and item lists of the task row. The functions keep no progress of their own: nodes and
 * values belong to the caller.
 */
#include "meta/TaskHelper.h"

#include "meta/LobbyTables.h"
#include "meta/ModuleLinks.h"

#include "config/lobby/TaskLookup.h"
#include "config/lobby/TaskTables.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>

namespace GameModule {

namespace {

// Converts by number, so both enums must give a field the same value.
DataFieldName ToField(GameConfig::Enum::DataFieldName name) {
    return static_cast<DataFieldName>(static_cast<int>(name));
}

} // namespace

std::vector<TaskNode> OrderNodeHandler::GetInitTaskNode(const std::vector<TaskNodeInfo>&) const {
    return {{0, ReceiveState::NotReceive}};
}

// Takes at most one step per call. With targets 5 and 10 and a value of 12, node 0 becomes
// Receivable; once it is marked Received, the next call replaces it with node 1, which is
// Receivable at once. After the last node the Received state stays.
bool OrderNodeHandler::UpdateNodeState(int taskId, std::vector<TaskNode>& nodes,
                                       const std::vector<TaskValue>& tasks) const {
    if (nodes.empty())
        return false;
    TaskNode& node = nodes.front();
    if (node.State == ReceiveState::NotReceive &&
        TaskHelper::MetTaskConditions(taskId, node.NodeIndex, tasks)) {
        node.State = ReceiveState::Receivable;
        return true;
    }
    if (node.State == ReceiveState::Received && TaskHelper::HasNextNode(taskId, node.NodeIndex)) {
        const int next = node.NodeIndex + 1;
        node = {next, TaskHelper::MetTaskConditions(taskId, next, tasks) ? ReceiveState::Receivable
                                                                         : ReceiveState::NotReceive};
        return true;
    }
    return false;
}

std::vector<TaskNode> EnumerationNodeHandler::GetInitTaskNode(const std::vector<TaskNodeInfo>& infos) const {
    std::vector<TaskNode> nodes;
    for (std::size_t i = 0; i < infos.size(); ++i)
        nodes.push_back({static_cast<int>(i), ReceiveState::NotReceive});
    return nodes;
}

// Moves nodes from NotReceive to Receivable and nothing else, so a value that falls later does not
// take a reward back. Received nodes stay as they are.
bool EnumerationNodeHandler::UpdateNodeState(int taskId, std::vector<TaskNode>& nodes,
                                             const std::vector<TaskValue>& tasks) const {
    bool changed = false;
    for (TaskNode& node : nodes) {
        if (node.State == ReceiveState::NotReceive &&
            TaskHelper::MetTaskConditions(taskId, node.NodeIndex, tasks)) {
            node.State = ReceiveState::Receivable;
            changed = true;
        }
    }
    return changed;
}

// Runs from TaskModule::Init and again from each GetHandler call; the flag keeps the policies from
// being registered twice.
void TaskHelper::Init() {
    if (inited)
        return;
    inited = true;
    nodeHandlerFac.Register<OrderNodeHandler>(TaskNodeType::Order)
        .Register<EnumerationNodeHandler>(TaskNodeType::Enumeration);
}

// The map owns the policy and the caller borrows it. One instance serves all tasks of its type, so
// a policy must not hold data of a single task.
const ITaskNodeHandler* TaskHelper::GetHandler(TaskNodeType type) {
    Init();
    auto found = nodeHandlerDic.find(type);
    if (found == nodeHandlerDic.end()) {
        std::unique_ptr<ITaskNodeHandler> handler = nodeHandlerFac.Create(type);
        if (!handler)
            return nullptr;
        found = nodeHandlerDic.emplace(type, std::move(handler)).first;
    }
    return found->second.get();
}

std::vector<TaskNode> TaskHelper::GetInitTaskNode(TaskNodeType type, const std::vector<TaskNodeInfo>& infos) {
    const ITaskNodeHandler* handler = GetHandler(type);
    return handler ? handler->GetInitTaskNode(infos) : std::vector<TaskNode>{};
}

bool TaskHelper::UpdateNodeState(TaskNodeType type, int taskId, std::vector<TaskNode>& nodes,
                                 const std::vector<TaskValue>& tasks) {
    const ITaskNodeHandler* handler = GetHandler(type);
    return handler != nullptr && handler->UpdateNodeState(taskId, nodes, tasks);
}

// Starts each statistic at zero; TaskGroupDetail::NewTaskData then fills in current values for
// tasks of type Total.
std::vector<TaskValue>
TaskHelper::GetInitTaskValues(const std::vector<GameConfig::Enum::DataFieldName>& names) {
    std::vector<TaskValue> values;
    for (const auto name : names)
        values.push_back({ToField(name), 0.0f});
    return values;
}

const TaskDetailInfo* TaskHelper::GetTask(int taskId) {
    return LobbyTables().TbTaskDetailInfo().GetOrDefault(taskId);
}

// A task without a row is treated as Total.
TaskGroupDataType TaskHelper::TaskGetDataType(int taskId) {
    const TaskDetailInfo* row = GetTask(taskId);
    return row ? row->GetDataType : TaskGroupDataType::Total;
}

// A target of 0 is met even when the statistic is not in the list. For other targets the first
// entry with that name decides, and a missing one fails.
bool TaskHelper::MetCondition(DataFieldName name, float targetValue, const std::vector<TaskValue>& tasks) {
    if (targetValue == 0.0f)
        return true;
    for (const TaskValue& value : tasks)
        if (value.FieldName == name)
            return value.Value >= targetValue;
    return false;
}

// A non-null result also proves that the task row exists, which is why callers use GetTask(taskId)
// afterwards without checking it.
const TaskNodeInfo* TaskHelper::GetNode(int taskId, int nodeIndex) {
    const TaskDetailInfo* row = GetTask(taskId);
    if (row == nullptr || nodeIndex < 0 || static_cast<std::size_t>(nodeIndex) >= row->NodeInfo.size())
        return nullptr;
    return &row->NodeInfo[static_cast<std::size_t>(nodeIndex)];
}

int TaskHelper::MetConditionCount(int taskId, int nodeIndex, const std::vector<TaskValue>& tasks) {
    const TaskNodeInfo* node = GetNode(taskId, nodeIndex);
    if (node == nullptr)
        return 0;
    const auto& fields = GetTask(taskId)->DataFields;
    // A node with fewer targets than statistics is a configuration fault: its missing targets are unmet.
    const std::size_t count = std::min(fields.size(), node->Conditions.size());
    int met = 0;
    for (std::size_t i = 0; i < count; ++i)
        if (MetCondition(ToField(fields[i]), node->Conditions[i], tasks))
            ++met;
    return met;
}

// MetCount is the number of targets needed, not an index: with three statistics and a MetCount of
// 2, two reached targets are enough.
bool TaskHelper::MetTaskConditions(int taskId, int nodeIndex, const std::vector<TaskValue>& tasks) {
    const TaskNodeInfo* node = GetNode(taskId, nodeIndex);
    return node != nullptr && MetConditionCount(taskId, nodeIndex, tasks) >= node->MetCount;
}

bool TaskHelper::MultCondition(int taskId) {
    const TaskDetailInfo* row = GetTask(taskId);
    return row != nullptr && row->DataFields.size() > 1;
}

// The count is capped at what is needed, so three targets met where two are needed reads "2/2". An
// unknown node reads "0/0".
std::string TaskHelper::GetMultShowPrgStr(int taskId, int nodeIndex, const std::vector<TaskValue>& tasks) {
    const TaskNodeInfo* node = GetNode(taskId, nodeIndex);
    const int needed = node ? node->MetCount : 0;
    return fmt::format("{}/{}", std::min(MetConditionCount(taskId, nodeIndex, tasks), needed), needed);
}

// The ratio is not capped: three targets met where two are needed gives 1.5. A MetCount of zero or
// less returns 0 and avoids the division.
float TaskHelper::GetMultShowPrgValue(int taskId, int nodeIndex, const std::vector<TaskValue>& tasks) {
    const TaskNodeInfo* node = GetNode(taskId, nodeIndex);
    if (node == nullptr || node->MetCount <= 0)
        return 0.0f;
    return static_cast<float>(MetConditionCount(taskId, nodeIndex, tasks)) /
           static_cast<float>(node->MetCount);
}

// Pairs field i with target i and stops at the shorter list, so the result can have fewer entries
// than the task has statistics.
std::vector<TaskValue> TaskHelper::GetTaskNodeConditions(int taskId, int nodeIndex) {
    const TaskNodeInfo* node = GetNode(taskId, nodeIndex);
    std::vector<TaskValue> conditions;
    if (node == nullptr)
        return conditions;
    const auto& fields = GetTask(taskId)->DataFields;
    for (std::size_t i = 0; i < fields.size() && i < node->Conditions.size(); ++i)
        conditions.push_back({ToField(fields[i]), node->Conditions[i]});
    return conditions;
}

// With three nodes, index 1 has a next node and index 2 has none.
bool TaskHelper::HasNextNode(int taskId, int nodeIndex) {
    const TaskDetailInfo* row = GetTask(taskId);
    return row != nullptr && static_cast<std::size_t>(nodeIndex) + 1 < row->NodeInfo.size();
}

std::vector<PropInfo> TaskHelper::GetTaskNodeReward(int taskId, int nodeIndex) {
    const TaskNodeInfo* node = GetNode(taskId, nodeIndex);
    std::vector<PropInfo> rewards;
    if (node == nullptr)
        return rewards;
    const auto& props = GetTask(taskId)->RewardPropId;
    // Item i takes amount i of the node. An amount of 0 means that this node does not give the
    // item, so it is left out of the list.
    for (std::size_t i = 0; i < props.size() && i < node->RewardProp.size(); ++i)
        if (node->RewardProp[i] > 0.0f)
            rewards.push_back({props[i], static_cast<int>(node->RewardProp[i])});
    return rewards;
}

std::optional<EquipmentGetParam> TaskHelper::GetTaskNodeEquip(int taskId, int nodeIndex) {
    const TaskDetailInfo* row = GetTask(taskId);
    if (row == nullptr)
        return std::nullopt;
    // The first entry with this node index wins. Its quality is converted by number, so the
    // table's and the game's quality enums must agree.
    for (const auto& equip : row->RewardEquip)
        if (equip.NodeIndex == nodeIndex)
            return EquipmentGetParam{equip.RewardEquip.ID, equip.RewardEquip.Level,
                                     static_cast<PropQuality>(equip.RewardEquip.Quality)};
    return std::nullopt;
}

// Returns -1 when either text cannot be read, the value callers treat as closed.
int TaskHelper::GetTaskPhase(const std::string& startTime, const std::string& endTime, int duration,
                             const DateTime& time) {
    const auto start = GameConfig::ParseConfigDateTime(startTime);
    const auto end = GameConfig::ParseConfigDateTime(endTime);
    if (!start || !end) {
        engine::log::Error("task group times '{}' to '{}' cannot be read; the group stays closed", startTime,
                           endTime);
        return -1;
    }
    // Ticks are cut to whole seconds to match the unit of the parsed times.
    return GameConfig::TaskGroupPhase(start->Seconds(), end->Seconds(), duration,
                                      time.Ticks() / DateTime::TicksPerSecond);
}

void TaskHelper::TaskNavigate(int taskId) {
    const TaskDetailInfo* row = GetTask(taskId);
    if (row == nullptr)
        return;
    // The link may be unset, in which case navigation does nothing.
    if (const auto& navigate = Links().navigateWidget)
        navigate(row->CenterWidget, static_cast<int>(row->Navigate));
}

// The zone argument lends its offset alone; its own date and time are not used.
std::optional<DateTime> ParseTaskTime(const std::string& text, const DateTime& zone) {
    const auto parsed = GameConfig::ParseConfigDateTime(text);
    if (!parsed)
        return std::nullopt;
    return DateTime::FromCivil(parsed->year, parsed->month, parsed->day, parsed->hour, parsed->minute,
                               parsed->second, zone.OffsetMinutes());
}

} // namespace GameModule
