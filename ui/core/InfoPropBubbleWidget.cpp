/*
 * Shows a row of item cells for a list of props and shifts it back inside a given width. Init
 * creates the cells still needed, refills and rewires those already there, then starts a routine
 * that corrects the row's position once its width is known. Cells stay in equipmentItems between
 * calls.
 */
#include "ui/core/InfoPropBubbleWidget.h"

#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "meta/ModuleCenter.h"
#include "ui/core/EquipmentItemWidget.h"
#include "ui/core/UIBindings.h"

const UIChildren<InfoPropBubbleWidget>& InfoPropBubbleWidget::BoundChildren() {
    static const UIChildren<InfoPropBubbleWidget> children{
        {"m_btn_Mask", &InfoPropBubbleWidget::m_btn_Mask},
        {"m_tf_propItemPoint", &InfoPropBubbleWidget::m_tf_propItemPoint, BindKind::Rect},
    };
    return children;
}

void InfoPropBubbleWidget::DeclareBindings() {
    UIBindings::Declare({"InfoPropBubbleWidget", kLayout, UIBindings::Paths<InfoPropBubbleWidget>()});
}

void InfoPropBubbleWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void InfoPropBubbleWidget::OnRegisterEvent() {
    if (m_btn_Mask != nullptr) {
        m_btn_Mask->OnClick().AddListener([this] { Show(false); }, Token());
    }
}

void InfoPropBubbleWidget::Init(float maxWidth, const std::vector<std::pair<int, int>>& propDic) {
    if (m_tf_propItemPoint == nullptr) {
        return;
    }
    // The loop counts the row's children, so it ends when enough cells sit under that node or
    // creation fails. Cells are not removed: after 5 props, a call with 3 hides the last two.
    while (static_cast<std::size_t>(m_tf_propItemPoint->ChildCount()) < propDic.size()) {
        auto* cell =
            CreateWidgetByResPath<EquipmentItemWidget>(EquipmentItemWidget::kLayout, m_tf_propItemPoint);
        if (cell == nullptr) {
            break;
        }
        equipmentItems.push_back(cell);
    }
    for (std::size_t i = 0; i < equipmentItems.size(); ++i) {
        equipmentItems[i]->gameObject()->SetActive(i < propDic.size());
    }
    for (std::size_t i = 0; i < propDic.size() && i < equipmentItems.size(); ++i) {
        EquipmentItemWidget* cell = equipmentItems[i];
        const int id = propDic[i].first;
        cell->ShowPropItemData(id, propDic[i].second);
        // Cells are reused, so the click handler with the previous id has to go before a new one
        // is added.
        cell->ClearEvent();
        cell->Init([this, cell, id](int, EquipmentItemType, glm::vec3) {
            // Dismissing the item's bubble hides the row too.
            GameModule::ModuleCenter::Instance().ShowInfoBubble(
                cell->gameObject()->Position(), id,
                [this, token = Token()] {
                    // The bubble may run this callback after the widget is gone, so the token is
                    // checked before `this` is used.
                    if (!token.Expired()) {
                        Show(false);
                    }
                },
                kCellBubbleOffset);
        });
    }
    glm::vec3 row = m_tf_propItemPoint->LocalPosition();
    row.x = 0.0f;
    m_tf_propItemPoint->SetLocalPosition(row);
    // ClampNextFrame adds its shift to the row's current x. Resetting x to zero and stopping a
    // routine that still waits keep shifts from adding up.
    routines.StopAll();
    routines.Start(ClampNextFrame(maxWidth));
    Show(true);
}

engine::Routine InfoPropBubbleWidget::ClampNextFrame(float maxWidth) {
    // The row's layout has its final width only at the end of the frame.
    co_await engine::WaitEndOfFrame();
    const engine::RectTransform* rect = engine::RectOf(m_tf_propItemPoint);
    if (rect == nullptr || gameObject() == nullptr) {
        co_return;
    }
    // With maxWidth 1000 and a row 600 wide, a is 200; a root at -260 moves the row by 60, so its
    // centre lands on -200.
    const float a = maxWidth / 2.0f - rect->Width() / 2.0f;
    const float x = gameObject()->LocalPosition().x;
    glm::vec3 row = m_tf_propItemPoint->LocalPosition();
    if (x < -a) {
        row.x -= a + x;
    } else if (x > a) {
        row.x -= x - a;
    }
    m_tf_propItemPoint->SetLocalPosition(row);
}
