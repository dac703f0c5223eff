/*
 * Declares a window driven by a small state machine and two lists. The base list holds what is
 * owned, and the shown list is a filtered, marked copy of it that the list view draws. A click
 * goes to OnItemClick, which either sets the base, places or removes a material, or cancels, and
 * the stage follows from that. OnSyntheticClick sends the merge once the stage is Ready, and
 * success returns the window to Free. The bindings must be in place before OnCreate, which reads
 * the bound objects to find its cells and list view.
 */
#pragma once

#include "meta/EquipmentData.h"
#include "ui/core/ItemCellParts.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindow.h"
#include "ui/dialogs/SynthesisPreview.h"

#include "config/lobby/EquipmentTables.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Button;
class ListView;
class Text;
} // namespace engine

class EquipmentItem;

namespace GameUI {

// The merge screen: pick a base piece from everything owned, fill the material slots its merge rule
// asks for and merge it into the next quality; or merge every identical low-quality group at once.
class EquipmentSyntheticView : public UIWindow {
public:
    // Free has no base, FillMat has a base with slots still open, and Ready has all needed slots
    // filled. Finish is passed through right after a successful merge.
    enum class SynStage : int { Free = 0, FillMat = 1, Ready = 2, Finish = 3 };
    struct ListItemInfo {
        // A piece's own id, or a unit's temporary id when Type is OneMat. In matInfoArr, 0 means
        // an empty slot.
        int UID = 0;
        EquipmentItemType Type = EquipmentItemType::Equipment;
        SynItemState Stage = SynItemState::Normal;
        // Compares Stage too, so the same entry under another mark is not equal. Lookups in the
        // window compare UID and Type themselves.
        bool operator==(const ListItemInfo&) const = default;
    };
    // Used both to count rows and to find an entry from its row, so it must equal the number of
    // cells in the row widget.
    static constexpr int ItemCountPerRow = 5;
    static constexpr int kMatSlots = 2;
    // Template names serve twice, as child names in BoundChildren and as the names passed to
    // NewItem, so they must match the layout.
    static constexpr const char* kRowTemplate = "ItemRowSynWidget";
    static constexpr const char* kIntervalTemplate = "EquipmentIntervalItem";
    static const UIChildren<EquipmentSyntheticView>& BoundChildren();
    static void DeclareBindings();

    std::string UIPath() const override { return "Lobby/View/"; }
    UIAnimation DefualtUIAnimation() const override { return UIAnimation::None; }
    UIWindowType GetWindowType() const override { return UIWindowType::WindowTop; }
    ModalType GetModalType() const override { return ModalType::NormalHaveClose; }
    void OnScriptGenerator() override;
    void OnRegisterEvent() override;
    void OnCreate() override;
    void OnVisible() override;
    void Close() override;

    void OnItemClick(int UID, EquipmentItemType type);
    void OnSyntheticClick();
    void OnSynOneClick();
    // A slot type's list, from the filter panel.
    void OnFilterClick(GameModule::BackpackType type);
    void OnAllClick();
    void Refresh();
    void ClearPanel();
    // Rows of the list for n entries: the item rows and a spacer, none when empty.
    static int RowCount(std::size_t n);

    SynStage CurStage() const { return _curStage; }
    int BaseUID() const { return baseUID; }
    const std::vector<ListItemInfo>& ShownList() const { return listItemInfoArray; }
    const std::array<ListItemInfo, kMatSlots>& MatInfo() const { return matInfoArr; }
    // Null until OnCreate has run, or if the item panel was not bound.
    engine::ListView* List() const { return listView; }

    engine::SceneObject* m_go_GetItemEffect = nullptr;
    engine::Text* m_text_Tip = nullptr;
    engine::SceneObject* m_go_MatTwo = nullptr;
    engine::SceneObject* m_go_MatOne = nullptr;
    engine::SceneObject* m_tf_BaseItem = nullptr;
    engine::SceneObject* m_tf_GetItem = nullptr;
    std::array<engine::SceneObject*, kMatSlots> m_tf_MatItem{};
    std::array<engine::SceneObject*, kMatSlots> m_tf_MatBgItem{};
    std::array<engine::SceneObject*, kMatSlots> m_tf_MatFillItem{};
    engine::SceneObject* m_go_StnLevelInfo = nullptr;
    engine::SceneObject* m_go_SynAttributeInfo = nullptr;
    SynthesisPreview preview;
    engine::Text* m_text_InfoTip = nullptr;
    engine::SceneObject* m_tf_ItemPanel = nullptr;
    engine::Button* m_btn_Filter = nullptr;
    engine::Text* m_text_FilterBtn = nullptr;
    engine::SceneObject* m_go_FilterPanel = nullptr;
    engine::Button* m_btn_FilterMask = nullptr;
    engine::Button* m_btn_All = nullptr;
    // In BackpackType order, because the position is cast to that type on a click.
    std::array<engine::Button*, 6> m_btn_Slots{};
    engine::Text* m_text_btn = nullptr;
    engine::Button* m_btn_SynOneClick = nullptr;
    engine::Text* m_text_SynOneClickBtn = nullptr;
    engine::Button* m_btn_Synthetic = nullptr;
    engine::Text* m_text_SyntheticBtn = nullptr;
    engine::Button* m_btn_Back = nullptr;

private:
    void SetStage(SynStage stage);
    void BuildFullList();
    void ShowList();
    void FillBaseItem(int uid);
    void Filter(GameModule::BackpackType type);
    bool Matches(const ListItemInfo& info) const;
    ListItemInfo* FindShown(int UID, EquipmentItemType type);
    int OneMatProp(int tempUID) const;
    void SetEntryStage(const ListItemInfo& info, SynItemState stage);
    engine::SceneObject* OnGetItemByIndex(engine::ListView& list, int index);
    void Merge(std::vector<int> UIDs, int matCount);
    void ShowFilterName(std::string_view name);

    SynStage _curStage = SynStage::Free;
    engine::ListView* listView = nullptr;
    // What the list view draws, in display order; OnItemClick accepts only entries found here.
    std::vector<ListItemInfo> listItemInfoArray;
    // Everything owned, as last built. Filters read from it and do not change it.
    std::vector<ListItemInfo> baseListItemInfoArray;
    EquipmentItem* baseItemScript = nullptr;
    EquipmentItem* getItemScript = nullptr;
    std::array<EquipmentItem*, kMatSlots> matBgItemArr{};
    std::array<EquipmentItem*, kMatSlots> matFillItemArr{};
    // 0 while no base is chosen.
    int baseUID = 0;
    std::array<ListItemInfo, kMatSlots> matInfoArr{};
    // The merge rule for the base's quality, not owned here. Set together with baseUID and null
    // without a base.
    const GameConfig::Equipment::Synthesis* synCfg = nullptr;
    // The prop the rule asks for, or 0 when it takes similar pieces instead.
    int matID = 0;
    // While true, curFilterType is ignored. The automatic narrowing to the base's slot changes
    // neither field.
    bool curFilterAll = true;
    GameModule::BackpackType curFilterType = GameModule::BackpackType::Weapons;
};

} // namespace GameUI
