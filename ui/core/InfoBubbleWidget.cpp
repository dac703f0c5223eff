/*
 * Fills an item's name and description bubble and shifts it back towards the middle of a given
 * area before showing it. One child table serves both the declaration of layout paths and the
 * binding of members, and Init needs those members bound. Init also stores the caller's callback,
 * which a click on the mask runs before hiding the bubble.
 */
#include "ui/core/InfoBubbleWidget.h"

#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/UIBindings.h"

const UIChildren<InfoBubbleWidget>& InfoBubbleWidget::BoundChildren() {
    static const UIChildren<InfoBubbleWidget> children{
        {"m_tf_PropGroup", &InfoBubbleWidget::m_tf_PropGroup, BindKind::Rect},
        {"m_tf_PropGroup/Bg/m_text_Title", &InfoBubbleWidget::m_text_Title},
        {"m_tf_PropGroup/Bg/m_text_Desc", &InfoBubbleWidget::m_text_Desc},
        {"m_btn_Mask", &InfoBubbleWidget::m_btn_Mask},
    };
    return children;
}

void InfoBubbleWidget::DeclareBindings() {
    UIBindings::Declare({"InfoBubbleWidget", kLayout, UIBindings::Paths<InfoBubbleWidget>()});
}

void InfoBubbleWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void InfoBubbleWidget::OnRegisterEvent() {
    if (m_btn_Mask == nullptr) {
        return;
    }
    m_btn_Mask->OnClick().AddListener(
        [this] {
            // The member is emptied before the call, so the callback runs at most once per Init
            // and one that it sets itself is not lost.
            if (auto callBack = std::exchange(_callBack, nullptr)) {
                callBack();
            }
            Show(false);
        },
        Token());
}

void InfoBubbleWidget::Init(float maxWidth, float maxHeight, int ID, std::function<void()> callBack) {
    _callBack = std::move(callBack);
    engine::SceneObject* root = gameObject();
    engine::RectTransform* rect = transform();
    if (root == nullptr || rect == nullptr || m_tf_PropGroup == nullptr) {
        return;
    }
    glm::vec3 body = m_tf_PropGroup->LocalPosition();
    body.x = 0.0f;
    const float w = rect->Width();
    const float h = rect->Height();
    glm::vec3 at = root->LocalPosition();
    // Sideways only the body moves and the root keeps its x. With area 1000 and width 400, a is
    // 300; a root at -350 shifts the body by 50, back to -300.
    const float a = maxWidth / 2.0f - w / 2.0f;
    if (at.x < -a) {
        body.x += -(a + at.x);
    } else if (at.x > a) {
        body.x -= at.x - a;
    }
    m_tf_PropGroup->SetLocalPosition(body);
    // Vertically the root itself moves: with area 800 and height 200, b is 300 and a root at y 250
    // is set to 200.
    const float b = maxHeight / 2.0f - h / 2.0f;
    if (at.y + h / 2.0f > b) {
        at.y = b - h / 2.0f;
    } else if (at.y - h / 2.0f < -b) {
        at.y = -b + h / 2.0f;
    }
    root->SetLocalPosition(at);
    ShowItemNameAndDesc(ID, m_text_Title, m_text_Desc);
    Show(true);
}
