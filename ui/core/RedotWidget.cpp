#include "ui/core/RedotWidget.h"

#include "engine/ui/Graphic.h"
#include "ui/core/UIBindings.h"

#include <string>

namespace {
constexpr const char* kCount = "m_text_count";
}

void RedotWidget::DeclareBindings() {
    UIBindings::Declare({"RedotWidget", kLayout, {{kCount, BindKind::Text}}});
}

void RedotWidget::OnScriptGenerator() {
    m_text_count = FindChildComponent<engine::Text>(kCount);
}

void RedotWidget::Init(RedotType type, IRedotTreeNode* node) {
    if (Node != nullptr) {
        Node->RemoveListener(listenerKey);
    }
    Type = type;
    Node = node;
    if (node == nullptr) {
        SetCount(0);
        return;
    }
    SetCount(node->Value());
    listenerKey = node->AddListener([token = Token(), this](int count) {
        if (!token.Expired()) {
            SetCount(count);
        }
    });
}

void RedotWidget::SetCount(int count) {
    engine::SceneObject* root = gameObject();
    if (root == nullptr) {
        return;
    }
    root->SetActive(count > 0);
    if (m_text_count == nullptr) {
        return;
    }
    if (Type == RedotType::ShowCount) {
        m_text_count->Owner()->SetActive(true);
        m_text_count->SetText(std::to_string(count));
    } else {
        m_text_count->Owner()->SetActive(false);
        root->SetLocalScale({0.8f, 0.8f, 0.0f});
    }
}

void RedotWidget::OnDestroy() {
    if (Node != nullptr) {
        Node->RemoveListener(listenerKey);
        Node = nullptr;
    }
}
