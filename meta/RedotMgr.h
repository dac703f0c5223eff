#pragma once

#include "config/lobby/TipTables.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Singleton.h"
#include "engine/events/EventBus.h"
#include "shell/Tables.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace GameModule {

using RedotPath = GameConfig::Enum::RedotPath;
using RedotType = GameConfig::Enum::RedotType;

class RedotTreeNode;
// Nodes whose sum of children must be recomputed, each once, in the order they were marked.
using RedotDirtyList = std::vector<RedotTreeNode*>;

// One node of the red-dot tree: its own count, or the sum of its children once one of them changes.
class RedotTreeNode {
public:
    using Listener = std::function<void(int)>;

    RedotTreeNode(RedotPath name, RedotTreeNode* parent, RedotDirtyList& dirtyNodes);
    ~RedotTreeNode();
    RedotTreeNode(const RedotTreeNode&) = delete;
    RedotTreeNode& operator=(const RedotTreeNode&) = delete;

    RedotPath Name() const { return name; }
    int Value() const { return value; }
    // Listeners hear the new value before the node stores it; then the parent is marked dirty.
    void SetValue(int newValue);
    RedotTreeNode* Parent() const { return parent; }
    const std::map<RedotPath, std::unique_ptr<RedotTreeNode>>& Children() const { return children; }

    void IncreaseNodeValue() { SetValue(value + 1); }
    void DecreaseNodeValue() { SetValue(value - 1); }
    // Sets the value to the sum of the children (0 without children).
    void GetNodeValue();
    void MarkParentDirty();

    // Returns a key for RemoveListener.
    std::uint64_t AddListener(Listener listener);
    void RemoveListener(std::uint64_t key);
    void RemoveAllListener();

    // Null when a child of that name exists already.
    RedotTreeNode* AddChildrenNode(RedotPath childName);
    RedotTreeNode* GetChildNode(RedotPath childName) const;
    RedotTreeNode* GetOrAddChild(RedotPath childName);
    bool RemoveChildrenNode(RedotPath childName);

private:
    // Forgets this node and its subtree in the dirty list, so nothing there points at them.
    void Forget();

    RedotPath name;
    int value = 0;
    RedotTreeNode* parent;
    RedotDirtyList& dirtyNodes;
    std::map<RedotPath, std::unique_ptr<RedotTreeNode>> children;
    std::vector<std::pair<std::uint64_t, Listener>> listeners;
    std::uint64_t nextListener = 1;
};

// The red-dot tree built from the red-dot table: modules push counts into their dots, parents
// show the sums, climbing one level per late frame; a dot whose function is locked shows 0.
class RedotMgr final : public engine::Singleton<RedotMgr> {
public:
    // The configured red-dot ids (rows of the red-dot table).
    enum class RedPathType : int {
        None = 0,
        ShopPage = 1000000,
        DailyDiamond = 1010000,
        DaiyCion = 1030000,
        EternalPool = 1050000,
        KeyGreenPool = 1060000,
        KeyPurplePool = 1070000,
        GreenPool = 1080000,
        PurplePool = 1090000,
        EquipmentPage = 2000000,
        EquipWear = 2010000,
        EquipUp = 2020000,
        EquipMerge = 2030000,
        BattlePage = 3000000,
        ChapterChestBtn = 3000100,
        ChapterChestNode = 3000101,
        SignInBtn = 3000300,
        SignInNode = 3000301,
        TaskBtn = 3000400,
        DaiyTaskBtn = 3000410,
        DiayTaskNode = 3000411,
        WeeklyTaskBtn = 3000420,
        WeeklyTaskNode = 3000421,
        CareerTaskBtn = 3000430,
        CareerTaskNode = 3000431,
        ActivityBtn = 3000500,
        ActivityNode = 3000510,
        ChallengePage = 4000000,
        ChallengeReward = 4010000,
        TalentPage = 5000000,
        TalenUp = 5010000,
    };

    // Where a badge binds: the node of a row's path and how the badge shows it.
    struct Binding {
        RedotTreeNode* node = nullptr;
        RedotType type = RedotType::ShowCount;
    };

    void Init() override;
    void Release() override;

    void SetRedNodeState(RedPathType id, int showCount) { SetRedNodeState(static_cast<int>(id), showCount); }
    void SetRedNodeState(int id, int showCount);
    // The row exists and its function (if it names one) is unlocked.
    bool IsRedCanShow(int redId) const;
    const GameConfig::External::Redot* GetRedotCfg(int id) const;
    // Nullopt when the table has no row `id`; the node of its path is made when missing.
    std::optional<Binding> BindNode(int id);
    // Null for an id without a mapping.
    RedotTreeNode* GetRedNode(int id) const;
    RedotTreeNode& Root() { return *root; }

    // The late-frame step: every dirty node takes the sum of its children.
    void Update();

private:
    friend class engine::Singleton<RedotMgr>;
    RedotMgr() = default;
    RedotTreeNode* NodeOfPath(const GameConfig::External::Redot& row);
    void OnChangeEntry();

    RedotDirtyList DirtyNodes;
    RedotDirtyList UpdateDirtyNodes;
    std::unique_ptr<RedotTreeNode> root;
    std::map<int, RedotTreeNode*> redNodeDic;
    engine::Hook lateUpdate;
    engine::Subscription changeEntry;
};

} // namespace GameModule
