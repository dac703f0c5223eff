#pragma once

#include "meta/EquipmentModule.h"
#include "ui/core/ItemCellParts.h"
#include "ui/core/UIBindings.h"

#include "engine/core/Lifetime.h"
#include "engine/scene/Component.h"

#include <array>
#include <string>
#include <vector>

class ItemEquipWidget;
class UIWindowBase;

namespace engine {
class Button;
class SkeletonAnimation;
class Text;
} // namespace engine

namespace GameUI {

class EquipmentWidget;

// The worn-equipment panel at the top of the equipment tab: the hero holding the worn weapon, the
// six slots with their upgrade tags, the hero's hit points and damage, the sort and merge buttons.
// Added to the panel row the first time the list shows it; its parts are found by name.
class EquipmentWearPanel : public engine::ComponentOf<EquipmentWearPanel> {
public:
    static constexpr int kSlotCount = 6;
    static constexpr const char* kStandClip = "Stand";
    static constexpr const char* kDefaultSkin = "default";
    static constexpr int kEquipMergeRedot = 2030000;

    static const UIChildren<EquipmentWearPanel>& BoundChildren();

    EquipmentWearPanel() = default;
    // A copy starts unbound: cells, listener and routines belong to the original.
    EquipmentWearPanel(const EquipmentWearPanel& other) : ComponentOf(other) {}

    void Init(EquipmentItemClick sortClick, EquipmentWidget& equipmentWeight, UIWindowBase& parent);
    bool Inited() const { return weight != nullptr; }
    void Refresh();
    void SetItem(int slot);
    void SetUpgradeTag();
    void ShowAttribute();
    void SetSortBtnName();
    void OnSortBtnClick();
    void OnSyntheticBtnClick();
    void SetHeroAnm(int uid, bool NotShow);

    const std::vector<ItemEquipWidget*>& ItemList() const { return itemList; }
    const std::string& HeroSkin() const { return heroSkin; }
    bool EnterPlay() const { return enterPlay; }

    void OnDestroy() override;

private:
    void OnEquipmentChange(GameModule::EquipmentChange type, int uid, GameModule::BackpackType backpackType);
    int WornUID(int slot) const;

    EquipmentWidget* weight = nullptr;
    std::vector<ItemEquipWidget*> itemList;
    std::array<engine::SceneObject*, kSlotCount> slotCells{};
    std::array<engine::SceneObject*, kSlotCount> upgradeTagList{};
    engine::Text* HPTxt = nullptr;
    engine::Text* DAMAGETxt = nullptr;
    engine::Button* sortBtn = nullptr;
    engine::Text* SortNameTxt = nullptr;
    engine::SceneObject* syntheticBtn = nullptr;
    engine::Handle<engine::SceneObject> hero;
    engine::SkeletonAnimation* HeroAnm = nullptr;
    engine::SceneObject* heroWeapon = nullptr;
    EquipmentItemClickEvent OnSortClickEvent;
    std::string heroSkin = kDefaultSkin;
    bool enterPlay = false;
    engine::Lifetime lifetime;
};

} // namespace GameUI
