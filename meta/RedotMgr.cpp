/*
 * Keeps a tree of counts in which a change climbs towards the root one level per Update.
 * SetRedNodeState sets the node of a table row; SetValue tells the listeners and puts the parent
 * on a dirty list that all nodes share. Update then has each listed node sum its children, which
 * may list the next parent up. Init must run first, because every path is walked from the root it
 * creates.
 */
#include "meta/RedotMgr.h"

#include "meta/FunctionUnlockMgr.h"
#include "meta/LobbyTables.h"

#include "config/lobby/TipTables.h"
#include "engine/core/Refuse.h"
#include "shell/GameEntryDefine.h"
#include "shell/GameEvents.h"

#include <algorithm>

namespace GameModule {

RedotTreeNode::RedotTreeNode(RedotPath name, RedotTreeNode* parent, RedotDirtyList& dirtyNodes)
    : name(name), parent(parent), dirtyNodes(dirtyNodes) {}

// The children are destroyed after this body and take themselves off the list in the same way, so
// the dirty list must outlive the tree.
RedotTreeNode::~RedotTreeNode() {
    Forget();
}

void RedotTreeNode::SetValue(int newValue) {
    // This also ends the climb when a sum comes out the same: children going from 2 and 0 to 1 and
    // 1 leave the parent at 2, and nothing above it is summed.
    if (newValue == value)
        return;
    // A listener may remove itself, so it runs from a copy.
    const auto heard = listeners;
    // A listener removed by an earlier one in this round is still called, and one added during the
    // round is not.
    for (const auto& [key, listener] : heard)
        listener(newValue);
    value = newValue;
    MarkParentDirty();
}

void RedotTreeNode::GetNodeValue() {
    int sum = 0;
    for (const auto& [childName, child] : children)
        sum += child->Value();
    // Goes through SetValue so that listeners hear the sum and the next parent is marked. A count
    // set directly on a node with children lasts only until one of them changes.
    SetValue(sum);
}

void RedotTreeNode::MarkParentDirty() {
    // The search keeps each parent on the list once, so several children changing in one frame
    // cost one sum. The root has no parent and ends the climb.
    if (parent != nullptr && std::ranges::find(dirtyNodes, parent) == dirtyNodes.end())
        dirtyNodes.push_back(parent);
}

std::uint64_t RedotTreeNode::AddListener(Listener listener) {
    listeners.emplace_back(nextListener, std::move(listener));
    // Keys start at 1 and only grow, so a removed listener's key is not given out again.
    return nextListener++;
}

void RedotTreeNode::RemoveListener(std::uint64_t key) {
    std::erase_if(listeners, [key](const auto& entry) { return entry.first == key; });
}

void RedotTreeNode::RemoveAllListener() {
    listeners.clear();
}

RedotTreeNode* RedotTreeNode::AddChildrenNode(RedotPath childName) {
    if (children.contains(childName))
        return engine::Refuse(nullptr, "red dot {}: a second child {} is refused", static_cast<int>(name),
                              static_cast<int>(childName));
    auto child = std::make_unique<RedotTreeNode>(childName, this, dirtyNodes);
    RedotTreeNode* added = child.get();
    children.emplace(childName, std::move(child));
    return added;
}

RedotTreeNode* RedotTreeNode::GetChildNode(RedotPath childName) const {
    const auto it = children.find(childName);
    return it == children.end() ? nullptr : it->second.get();
}

RedotTreeNode* RedotTreeNode::GetOrAddChild(RedotPath childName) {
    RedotTreeNode* child = GetChildNode(childName);
    return child != nullptr ? child : AddChildrenNode(childName);
}

bool RedotTreeNode::RemoveChildrenNode(RedotPath childName) {
    return children.erase(childName) > 0;
}

void RedotTreeNode::Forget() {
    std::erase(dirtyNodes, this);
}

void RedotMgr::Init() {
    root = std::make_unique<RedotTreeNode>(RedotPath::Root, nullptr, DirtyNodes);
    lateUpdate = engine::FrameLoop::Instance().AddHook(engine::FramePhase::LateUpdate, [this] { Update(); });
    changeEntry =
        engine::EventBus::Instance().Subscribe(GameEvents::GameEntryEvent::Get().OnChangeEntry,
                                               [this](GameDefine::GameEntryDefine) { OnChangeEntry(); });
    // Row order does not matter: missing steps of a path are made on the way, and a later row
    // ending on such a step gets that same node. For a repeated id the first row stays.
    for (const auto* row : LobbyTables().TbRedot().DataList())
        redNodeDic.emplace(row->ID, NodeOfPath(*row));
}

void RedotMgr::Release() {
    // The hook and the subscription go first, so neither calls into a tree that is being taken
    // down.
    lateUpdate.Reset();
    changeEntry.Reset();
    redNodeDic.clear();
    DirtyNodes.clear();
    UpdateDirtyNodes.clear();
    root.reset();
    Singleton::Release();
}

RedotTreeNode* RedotMgr::NodeOfPath(const GameConfig::External::Redot& row) {
    // Rows whose paths begin alike share those nodes; an empty path gives the root itself.
    RedotTreeNode* node = root.get();
    for (const RedotPath step : row.RedotPath)
        node = node->GetOrAddChild(step);
    return node;
}

void RedotMgr::SetRedNodeState(int id, int showCount) {
    const auto it = redNodeDic.find(id);
    if (it == redNodeDic.end())
        return;
    // A locked dot is set to 0 rather than skipped, so one already showing goes out. The count is
    // not remembered: after an unlock, it takes another call to show it.
    it->second->SetValue(IsRedCanShow(id) ? showCount : 0);
}

bool RedotMgr::IsRedCanShow(int redId) const {
    const GameConfig::External::Redot* row = GetRedotCfg(redId);
    return row != nullptr && (row->FuncID == -1 || FunctionUnlockMgr::Instance().IsUnlcoked(row->FuncID));
}

const GameConfig::External::Redot* RedotMgr::GetRedotCfg(int id) const {
    return LobbyTables().TbRedot().GetOrDefault(id);
}

std::optional<RedotMgr::Binding> RedotMgr::BindNode(int id) {
    const GameConfig::External::Redot* row = GetRedotCfg(id);
    if (row == nullptr)
        return std::nullopt;
    return Binding{NodeOfPath(*row), row->Type};
}

RedotTreeNode* RedotMgr::GetRedNode(int id) const {
    const auto it = redNodeDic.find(id);
    return it == redNodeDic.end() ? nullptr : it->second;
}

void RedotMgr::Update() {
    if (DirtyNodes.empty())
        return;
    // The list is taken out before the loop because the sums mark further parents, and adding to a
    // vector while walking it would break the walk. Those parents wait for the next Update.
    UpdateDirtyNodes = std::exchange(DirtyNodes, {});
    for (RedotTreeNode* node : UpdateDirtyNodes)
        node->GetNodeValue();
    UpdateDirtyNodes.clear();
}

void RedotMgr::OnChangeEntry() {
    for (const auto& [id, node] : redNodeDic)
        node->RemoveAllListener();
}

} // namespace GameModule
