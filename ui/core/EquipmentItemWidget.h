#pragma once

#include "ui/core/ItemCellParts.h"
#include "ui/core/UIBindings.h"
#include "ui/core/UIWindowWidget.h"

namespace engine {
class Button;
}

// The item cell of prop lists (reward bubble, mail, sign-in): a prop with its name and count.
class EquipmentItemWidget : public UIWindowWidget {
public:
    static constexpr const char* kLayout =
        "Prefab/UI/Lobby/Widget/LobbyCenterWidget/Equipment/EquipmentItemWidget";

    static const UIChildren<EquipmentItemWidget>& BoundChildren();
    static void DeclareBindings();

    void OnScriptGenerator() override;
    void OnDestroy() override;

    // Wires the cell's click to `itemClick` (id, type, zero position).
    void Init(EquipmentItemClick itemClick);
    void ClearEvent();
    void ShowPropItemData(int ID, int Count);

    int ItemID() const { return itemID; }
    const ItemCellParts& Parts() const { return parts; }

    engine::Button* m_btn_ClickPanel = nullptr;

private:
    ItemCellParts parts;
    int itemID = 0;
    EquipmentItemType itemType = EquipmentItemType::Material;
};
