#include "ui/core/InfoBubbleWidget.h"

#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "ui/core/EquipmentItem.h"
#include "ui/core/UIBindings.h"

namespace {
constexpr const char* kGroup = "m_tf_PropGroup";
constexpr const char* kTitle = "m_tf_PropGroup/Bg/m_text_Title";
constexpr const char* kDesc = "m_tf_PropGroup/Bg/m_text_Desc";
constexpr const char* kMask = "m_btn_Mask";
} // namespace

void InfoBubbleWidget::DeclareBindings() {
    UIBindings::Declare({"InfoBubbleWidget",
                         kLayout,
                         {{kGroup, BindKind::Rect},
                          {kTitle, BindKind::Text},
                          {kDesc, BindKind::Text},
                          {kMask, BindKind::Button}}});
}

void InfoBubbleWidget::OnScriptGenerator() {
    m_tf_PropGroup = FindChild(kGroup);
    m_text_Title = FindChildComponent<engine::Text>(kTitle);
    m_text_Desc = FindChildComponent<engine::Text>(kDesc);
    m_btn_Mask = FindChildComponent<engine::Button>(kMask);
}

void InfoBubbleWidget::OnRegisterEvent() {
    if (m_btn_Mask == nullptr) {
        return;
    }
    m_btn_Mask->OnClick().AddListener(
        [this] {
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
    const float a = maxWidth / 2.0f - w / 2.0f;
    if (at.x < -a) {
        body.x += -(a + at.x);
    } else if (at.x > a) {
        body.x -= at.x - a;
    }
    m_tf_PropGroup->SetLocalPosition(body);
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
