#include "ui/core/UIEffectItem.h"

#include "engine/ui/Graphic.h"
#include "meta/EquipmentHelper.h"
#include "ui/core/ItemCellParts.h"
#include "ui/core/UIBindings.h"

#include <string>

namespace {
constexpr const char* kIcon = "bg/m_img_icon";
constexpr const char* kDesc = "bg/m_text_desc";
} // namespace

void UIEffectItem::DeclareBindings() {
    UIBindings::Declare({"UIEffectItem", kLayout, {{kIcon, BindKind::Image}, {kDesc, BindKind::Text}}});
}

void UIEffectItem::OnScriptGenerator() {
    m_img_icon = FindChildComponent<engine::UiImage>(kIcon);
    m_text_desc = FindChildComponent<engine::Text>(kDesc);
}

void UIEffectItem::SetItemData(int propId, float) {
    ItemCell::SetSprite(m_img_icon, std::to_string(GameModule::EquipmentHelper::GetIconID(
                                        propId, GameModule::PropQuality::White)));
    if (m_text_desc != nullptr) {
        m_text_desc->Owner()->SetActive(false);
    }
}
