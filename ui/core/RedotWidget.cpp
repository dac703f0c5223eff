/*
 * Keeps a badge in step with one tree node. Init drops the previous listener, shows the node's
 * current value and subscribes for changes, which arrive through SetCount; OnDestroy removes the
 * listener.
 */
#include "ui/core/RedotWidget.h"

#include "engine/ui/Graphic.h"
#include "ui/core/UIBindings.h"

#include <string>

namespace {}

const UIChildren<RedotWidget>& RedotWidget::BoundChildren() {
    static const UIChildren<RedotWidget> children{
        {"m_text_count", &RedotWidget::m_text_count},
    };
    return children;
}

void RedotWidget::DeclareBindings() {
    UIBindings::Declare({"RedotWidget", kLayout, UIBindings::Paths<RedotWidget>()});
}

void RedotWidget::OnScriptGenerator() {
    UIBindings::Bind(*this);
}

void RedotWidget::Init(RedotType type, IRedotTreeNode* node) {
    // Without this, the old node would go on writing its counts into the badge.
    if (Node != nullptr) {
        Node->RemoveListener(listenerKey);
    }
    Type = type;
    Node = node;
    if (node == nullptr) {
        SetCount(0);
        return;
    }
    // Shows the present value at once instead of waiting for the next change.
    SetCount(node->Value());
    listenerKey = node->AddListener([token = Token(), this](int count) {
        // The token is captured by value, so a call that comes after the widget is gone does not
        // touch it.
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
    // Zero or less hides the whole badge, whatever its type.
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
