/*
 * Draws a prop with its count in a list cell and passes presses on its panel to a callback.
 * OnScriptGenerator binds the panel and the parts, which Init and ShowPropItemData then depend on.
 * ShowPropItemData records the prop id that the click listener reads, so one Init serves any
 * number of redraws.
 */
#include "ui/core/EquipmentItemWidget.h"

#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "ui/core/UIBindings.h"

#include <string>

namespace {
constexpr const char* kItemPanel = "m_btn_ClickPanel";
constexpr ItemCellPaths kItemPaths{
    .bgQuality = "m_btn_ClickPanel/m_img_BgQuality",
    .itemIcon = "m_btn_ClickPanel/m_img_ItemIcon",
    .gradeFrame = "m_btn_ClickPanel/m_img_GradeFrame",
    .posBg = "m_btn_ClickPanel/m_img_PosBg",
    .posIcon = "m_btn_ClickPanel/m_img_PosIcon",
    .gradeValue = "m_btn_ClickPanel/m_text_GradeValue",
    .level = "m_btn_ClickPanel/m_text_Level",
    .count = "m_btn_ClickPanel/m_text_Count",
    .name = "m_btn_ClickPanel/m_text_Name",
    .super = "m_btn_ClickPanel/m_go_Super",
    .grade = "m_btn_ClickPanel/m_go_Grade",
    .wearTag = "m_btn_ClickPanel/m_go_WearTag",
    .synTag = "m_btn_ClickPanel/m_go_SynTag",
    .mask = "m_btn_ClickPanel/m_go_Mask",
    .maskGrade = "m_btn_ClickPanel/m_go_MaskGrade",
    .maskPos = "m_btn_ClickPanel/m_go_MaskPos",
    .selected = "m_btn_ClickPanel/m_go_Selected",
    .locked = "m_btn_ClickPanel/m_go_Locked",
};
} // namespace

const UIChildren<EquipmentItemWidget>& EquipmentItemWidget::BoundChildren() {
    static const UIChildren<EquipmentItemWidget> children = [] {
        UIChildren<EquipmentItemWidget> list =
            ItemCell::Children<EquipmentItemWidget>(&EquipmentItemWidget::parts, kItemPaths);
        // The panel is a member of the widget rather than of the shared parts, so its path joins
        // the list here.
        list.push_back({kItemPanel, &EquipmentItemWidget::m_btn_ClickPanel});
        return list;
    }();
    return children;
}

void EquipmentItemWidget::DeclareBindings() {
    UIBindings::Declare({"EquipmentItemWidget", kLayout, UIBindings::Paths<EquipmentItemWidget>()});
}

void EquipmentItemWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void EquipmentItemWidget::OnDestroy() {
    ClearEvent();
}

void EquipmentItemWidget::Init(EquipmentItemClick itemClick) {
    // The panel is null until it is bound, and the callback is then not kept, so Init belongs
    // after OnScriptGenerator.
    if (m_btn_ClickPanel == nullptr || !itemClick) {
        return;
    }
    // The id is read at the press, not captured now: after drawing prop 5 and then prop 9, a press
    // reports 9. The type stays Material.
    m_btn_ClickPanel->OnClick().AddListener(
        [this, click = std::move(itemClick)] { click(itemID, itemType, glm::vec3(0.0f)); }, Token());
}

void EquipmentItemWidget::ClearEvent() {
    if (m_btn_ClickPanel != nullptr) {
        // Clears every listener on the button, not only those added by Init.
        m_btn_ClickPanel->OnClick().RemoveAllListeners();
    }
}

void EquipmentItemWidget::ShowPropItemData(int ID, int Count) {
    using namespace ItemCell;
    itemID = ID;
    // The caller gives no quality for a prop, so its icon id is looked up as White.
    SetSprite(parts.itemIcon,
              std::to_string(GameModule::EquipmentHelper::GetIconID(ID, GameModule::PropQuality::White)),
              true);
    SetGrade(parts, false, {}, 0);
    SetPosBg(parts, false, {});
    SetMarker(parts, false, GameModule::BackpackType::Weapons);
    SetActive(parts.grade, false);
    SetActive(parts.super, false);
    if (const auto* row = GameModule::EquipmentHelper::GetItemConfigByID(ID)) {
        SetSprite(parts.bgQuality, row->BgSource);
    }
    SetText(parts.level, {});
    SetName(parts.name, ID);
    SetActive(parts.count, true);
    SetText(parts.count, CountText(Count));
    SetActive(parts.synTag, false);
    SetActive(parts.wearTag, false);
}
