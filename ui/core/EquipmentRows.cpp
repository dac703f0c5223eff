/*
 * Fills the rows of an item list: five cells side by side, or a separator with an optional title.
 * A row is bound and given its cell widgets in Init, and SetRowItem can then point it at another
 * slice of the ids as often as needed. Cells beyond the ids are switched off, not removed.
 */
#include "ui/core/EquipmentRows.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "shell/LocalizationMgr.h"
#include "ui/core/ItemEquipWidget.h"

namespace GameUI {

const UIChildren<ItemRowEquipWidget>& ItemRowEquipWidget::BoundChildren() {
    static const UIChildren<ItemRowEquipWidget> parts{
        {UIIndexed{"Item{}"}, &ItemRowEquipWidget::cells},
        {UIIndexed{"Item{}/m_btn_ClickPanel"}, kCellCount, BindKind::Button},
    };
    return parts;
}

// Call it once per row and ask Inited beforehand: the flag is not checked here, and a second run
// would append to mItemList again.
void ItemRowEquipWidget::Init(EquipmentItemClick itemClick, UIWindowBase& parent) {
    inited = true;
    UIBindings::Bind(*this, Owner());
    for (const auto& handle : cells) {
        engine::SceneObject* cell = handle.Get();
        ItemEquipWidget* widget =
            cell == nullptr ? nullptr : parent.CreateWidget<ItemEquipWidget>(cell, true);
        if (widget == nullptr) {
            continue;
        }
        widget->AddEvent(itemClick);
        mItemList.push_back(widget);
    }
}

void ItemRowEquipWidget::SetRowItem(int index, const std::vector<int>& ids, EquipmentItemType type) {
    for (std::size_t c = 0; c < mItemList.size(); ++c) {
        ItemEquipWidget* cell = mItemList[c];
        // Cell 3 of row 2 takes ids[2 * 5 + 3] = ids[13], so with 13 ids it is hidden. A negative
        // index would wrap to a huge value in the cast, so the next line tests the sign
        // separately.
        const std::size_t k = static_cast<std::size_t>(index) * kCellCount + c;
        const bool shown = index >= 0 && k < ids.size();
        cell->gameObject()->SetActive(shown);
        if (!shown) {
            continue;
        }
        if (type == EquipmentItemType::Equipment) {
            cell->ShowItemData(ids[k], false);
        } else {
            cell->ShowItemData(ids[k], GameModule::EquipmentHelper::GetPropCount(ids[k]),
                               GameModule::PropQuality::White, 1, false);
        }
        cell->SetClickParam(ids[k], type);
    }
}

const UIChildren<EquipmentIntervalItem>& EquipmentIntervalItem::BoundChildren() {
    static const UIChildren<EquipmentIntervalItem> parts{
        {"Name", &EquipmentIntervalItem::title},
        {"Name/Label", BindKind::Text},
    };
    return parts;
}

void EquipmentIntervalItem::Init() {
    UIBindings::Bind(*this, Owner());
}

// An empty name hides the title object and leaves its old text in place.
void EquipmentIntervalItem::Refresh(const std::string& name) {
    engine::SceneObject* shown = title.Get();
    if (shown == nullptr) {
        return;
    }
    shown->SetActive(!name.empty());
    if (auto* text = shown->GetComponentInChildren<engine::Text>(true); text != nullptr && !name.empty()) {
        text->SetText(LocalizationMgr::Instance().GetText(name, GameConfig::Enum::TextSheet::UI));
    }
}

} // namespace GameUI
