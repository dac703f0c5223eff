#pragma once

#include "ui/core/ItemCellParts.h"
#include "ui/core/UIBindings.h"

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

#include <array>
#include <string>
#include <vector>

class ItemEquipWidget;
class UIWindowBase;

namespace GameUI {

// A list row of five item cells, shared by the equipment tab and the merge screen. Added to a row
// copy the first time the list shows it; its cells are the children "Item0" to "Item4".
class ItemRowEquipWidget : public engine::ComponentOf<ItemRowEquipWidget> {
public:
    static constexpr int kCellCount = 5;
    static const UIChildren<ItemRowEquipWidget>& BoundChildren();

    // One cell widget on each cell object, owned by `parent`, reporting its clicks to `itemClick`.
    void Init(EquipmentItemClick itemClick, UIWindowBase& parent);
    bool Inited() const { return inited; }
    // Cell c shows ids[index * 5 + c], hidden past the end: props with their owned count, equipment
    // by uid.
    void SetRowItem(int index, const std::vector<int>& ids, EquipmentItemType type);
    const std::vector<ItemEquipWidget*>& Items() const { return mItemList; }
    engine::SceneObject* Cell(int index) const { return cells.at(static_cast<std::size_t>(index)).Get(); }

private:
    bool inited = false;
    std::array<engine::Handle<engine::SceneObject>, kCellCount> cells;
    std::vector<ItemEquipWidget*> mItemList;
};

// A separator row with an optional title (child "Name", its text below it).
class EquipmentIntervalItem : public engine::ComponentOf<EquipmentIntervalItem> {
public:
    static const UIChildren<EquipmentIntervalItem>& BoundChildren();

    void Init();
    // Shown only with a title; the title is a key of the interface texts.
    void Refresh(const std::string& name);

private:
    engine::Handle<engine::SceneObject> title;
};

// The row component of a list item, added the first time the row shows; `fresh` tells whether it
// was just made and still needs its Init.
template <typename T> T& RowComponent(engine::SceneObject& row, bool& fresh) {
    T* component = row.GetComponent<T>();
    fresh = component == nullptr;
    return fresh ? *row.AddComponent<T>() : *component;
}

} // namespace GameUI
