/*
 * Shows a prop's icon in one reward cell. One child table serves both DeclareBindings and
 * OnScriptGenerator; the latter fills the members that SetItemData uses, so binding has to come
 * first.
 */
#include "ui/core/UIEffectItem.h"

#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "ui/core/ItemCellParts.h"
#include "ui/core/UIBindings.h"

#include <string>

const UIChildren<UIEffectItem>& UIEffectItem::BoundChildren() {
    static const UIChildren<UIEffectItem> children{
        {"bg/m_img_icon", &UIEffectItem::m_img_icon},
        {"bg/m_text_desc", &UIEffectItem::m_text_desc},
    };
    return children;
}

void UIEffectItem::DeclareBindings() {
    UIBindings::Declare({"UIEffectItem", kLayout, UIBindings::Paths<UIEffectItem>()});
}

void UIEffectItem::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void UIEffectItem::SetItemData(int propId, float) {
    ItemCell::SetSprite(m_img_icon, std::to_string(GameModule::EquipmentHelper::GetIconID(
                                        propId, GameModule::PropQuality::White)));
    // The text is switched off rather than filled, which is why the count parameter stays unnamed.
    if (m_text_desc != nullptr) {
        m_text_desc->Owner()->SetActive(false);
    }
}
