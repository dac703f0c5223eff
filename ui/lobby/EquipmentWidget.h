#pragma once

#include "meta/EquipmentHelper.h"
#include "meta/EquipmentModule.h"
#include "ui/core/ItemCellParts.h"
#include "ui/core/UIBindings.h"
#include "ui/lobby/ILobbyCenterWeightBase.h"

#include "engine/core/FrameLoop.h"
#include "engine/events/EventBus.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class ListView;
class RectTransform;
class SceneObject;
} // namespace engine

namespace GameUI {

// The equipment tab: one scrolling list of the worn-equipment panel, the bag's unworn pieces five a
// row, then the drawings and the merge materials under their titles. Changes arriving in a frame
// are gathered and applied once, in the late frame.
class EquipmentWidget : public ILobbyCenterWeightBase {
public:
    enum class ListItemType : int {
        TopPanel = 0,
        EquipmentItem = 1,
        Interval = 2,
        DrawingItem = 3,
        MaterialItem = 4
    };
    struct ListItemInfo {
        ListItemType Type = ListItemType::TopPanel;
        std::string TemplateName;
        int SelfRowIndex = 0;
        std::string IntName;
        bool operator==(const ListItemInfo&) const = default;
    };

    static constexpr const char* kLayoutPath = "Prefab/UI/Lobby/Widget/LobbyCenterWidget/EquipmentWidget";
    static constexpr const char* kTopPanel = "m_tf_TopPanel";
    static constexpr const char* kRowTemplate = "ItemRowEquipWidget";
    static constexpr const char* kIntervalTemplate = "EquipmentIntervalItem";
    static constexpr int ItemCountPerRow = 5;
    static constexpr std::array<GameModule::SortType, 3> SortTypeList = {
        GameModule::SortType::EquipmetnS, GameModule::SortType::BackPackType, GameModule::SortType::Level};
    static constexpr std::array<const char*, 3> SortNameList = {"品质", "部位", "等级"};
    static const UIChildren<EquipmentWidget>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void OnCreate() override;
    void OnDestroy() override;
    void OnEnter(const ActionParam& param, bool reEnter) override;
    void OnLeave() override;

    // The tutorial's target: the first cell of the first equipment row; null, logged, while that row
    // is not shown. `FirstItem` is the same without the log, for a tutorial still waiting for it.
    engine::RectTransform* GetFirstItem() const;
    engine::RectTransform* FirstItem() const;
    std::string GetSortName() const { return SortNameList[static_cast<std::size_t>(curSortTypeIndex)]; }
    void OnItemClick(int UID, EquipmentItemType type, glm::vec3 pos);
    void OnSortClick();

    // The rows as built from the current bag.
    std::vector<ListItemInfo> GetListItemInfos();
    const std::vector<ListItemInfo>& ListItemInfos() const { return listItemInfos; }
    const std::vector<int>& EquipmentUIDArray() const { return equipmentUIDArray; }
    int CurSortTypeIndex() const { return curSortTypeIndex; }
    engine::ListView* List() const { return listView; }
    // How many times the row list was rebuilt, for the one-rebuild-per-frame rule.
    int RebuildCount() const { return rebuildCount; }
    // Whether the late-frame work is hooked (only while the tab is entered).
    bool Listening() const { return lateHook.has_value(); }
    // Rows of n items.
    static int RowCount(std::size_t n) {
        return static_cast<int>((n + ItemCountPerRow - 1) / ItemCountPerRow);
    }

    engine::SceneObject* m_tf_TopPanel = nullptr;
    engine::SceneObject* m_btn_Synthetic = nullptr;

private:
    void Init();
    void RebuildList();
    engine::SceneObject* OnGetItemByIndex(engine::ListView& list, int index);
    void OnEquipmentChange(GameModule::EquipmentChange type);
    void OnLateUpdate();
    void SortEquipment();

    bool inited = false;
    engine::ListView* listView = nullptr;
    std::vector<ListItemInfo> listItemInfos;
    std::vector<int> equipmentUIDArray;
    std::vector<int> drawingIDArray;
    std::vector<int> materialIDArray;
    int curSortTypeIndex = 0;
    bool itemCountChange = false;
    bool itemAttributeChange = false;
    bool moveToFirst = false;
    int rebuildCount = 0;
    engine::Subscription itemChange;
    std::optional<engine::Hook> lateHook;
};

} // namespace GameUI
