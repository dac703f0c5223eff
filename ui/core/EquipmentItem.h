#pragma once

#include "ui/core/ItemCellParts.h"
#include "ui/core/UIBindings.h"

#include "engine/scene/Component.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>

namespace engine {
class Text;
} // namespace engine

namespace GameModule {
class EquipmentModule;
}

// The name and description of an item's row in its two labels; the labels keep their text when the
// item has no row.
void ShowItemNameAndDesc(int id, engine::Text* name, engine::Text* desc);

// The item cell of the dialogs, a component wherever a layout places one: it binds its parts below
// its object from its own table, and keeps the layout's own icon for an item the atlas has no icon for.
class EquipmentItem : public engine::ComponentOf<EquipmentItem> {
public:
    static constexpr const char* kLayout = "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Equipment/EquipmentItem";

    static const UIChildren<EquipmentItem>& BoundChildren();
    // The parts, for the layout check of every layout that places a cell.
    static void DeclareBindings();
    // Takes no settings: the parts sit at the same paths in every cell.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);

    // Takes the equipment module and adds the click listener (none: no listener); gives its key.
    std::uint64_t Init(EquipmentItemClick itemClick);
    // Removes the listener of that key, or every listener when given none.
    void ClearEvent(std::uint64_t key = 0);
    void SetItemData(int ID, EquipmentItemType type);
    void ShowEquipmentData(const GameModule::EquipmentStructInfo& info);
    void ShowPropItemData(int ID, int Count);
    void SetSynState(SynItemState state, bool withCount);
    // Rows of cells too narrow for the names leave them out; the name stays as set while hidden.
    void SetNameShown(bool shown);

    int ItemID() const { return itemID; }
    EquipmentItemType ItemType() const { return itemType; }
    bool ShowEquip() const { return showEquip; }
    const ItemCellParts& Parts() const { return parts; }

    void OnAwake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Click();

    ItemCellParts parts;
    GameModule::EquipmentModule* equipmentModule = nullptr;
    int itemID = 0;
    EquipmentItemType itemType = EquipmentItemType::Equipment;
    std::shared_ptr<const engine::Sprite> oriSprite;
    bool oriSpriteTaken = false;
    bool showEquip = false;
    EquipmentItemClickEvent OnItemClickEvent;
};
