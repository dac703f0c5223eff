/*
 * Turns a layout object into a widget attached to a parent window or widget. The object is either
 * handed in or instantiated from a path, and both ways meet in CreateImp, which shifts the canvas
 * orders, registers the child, runs the hooks and sets the first visibility. A widget finds its
 * window later by walking up the parent links.
 */
#include "ui/core/UIWindowWidget.h"

#include "engine/ui/Canvas.h"
#include "ui/core/UIWindow.h"

engine::SceneObject* InstantiateLayout(const std::string& path, engine::SceneObject* parent) {
    auto layout = engine::Assets::Instance().LoadTemplate(path);
    if (layout == nullptr) {
        return nullptr;
    }
    return engine::Scene::Main().Instantiate(*layout, parent);
}

bool UIWindowWidget::Create(UIWindowBase* parent, engine::SceneObject* root, bool visible) {
    return CreateImp(parent, root, visible);
}

bool UIWindowWidget::CreateByPath(const std::string& resPath, UIWindowBase* parent,
                                  engine::SceneObject* parentTrans, bool visible) {
    engine::SceneObject* root = InstantiateLayout(resPath, parentTrans);
    if (root == nullptr) {
        return false;
    }
    // The layout was instantiated here, so it is destroyed here on failure; Create leaves a root
    // it was given to its caller.
    if (!CreateImp(parent, root, visible)) {
        root->Destroy();
        return false;
    }
    root->SetLocalScale(glm::vec3(1.0f));
    root->SetLocalPosition(glm::vec3(0.0f));
    return true;
}

bool UIWindowWidget::CreateImp(UIWindowBase* parent, engine::SceneObject* root, bool visible) {
    if (!CreateBase(root)) {
        return false;
    }
    engine::SceneObject* parentRoot = parent == nullptr ? nullptr : parent->gameObject();
    if (parentRoot != nullptr) {
        engine::Canvas* holder = nullptr;
        // The search starts at the parent's own object and stops at the nearest canvas above the
        // widget.
        for (engine::SceneObject* at = parentRoot; at != nullptr && holder == nullptr; at = at->Parent()) {
            holder = at->GetComponent<engine::Canvas>();
        }
        if (holder != nullptr) {
            std::vector<engine::Canvas*> canvases;
            root->GetComponentsInChildren(canvases, true);
            for (engine::Canvas* canvas : canvases) {
                // The remainder keeps only the canvas's offset within its band and drops any base
                // it already carried: under a holder at 150, a canvas at 203 becomes 150 + 3 =
                // 153.
                canvas->SetSortingOrder(holder->SortingOrder() +
                                        canvas->SortingOrder() % UIWindow::MaxCanvasSortingOrder);
            }
        }
    }
    // Nothing below can fail, so a widget whose creation fails is never registered with its
    // parent.
    m_parent = parent;
    if (parent != nullptr) {
        parent->AddChild(this);
    }
    if (engine::Canvas* canvas = m_canvas.Get()) {
        canvas->SetOverrideSorting(true);
    }
    OnScriptGenerator();
    OnBindMemberProperty();
    OnRegisterEvent();
    OnCreate();
    // The hooks have run in both cases; a hidden widget is fully built and only its object is
    // inactive.
    if (visible) {
        Show(true);
    } else {
        root->SetActive(false);
    }
    return true;
}

int UIWindowWidget::SortingOrder() const {
    const engine::Canvas* canvas = m_canvas.Get();
    return canvas == nullptr ? 0 : canvas->SortingOrder();
}

void UIWindowWidget::SetSortingOrder(int order) {
    ApplySortingOrder(*this, order);
}

// The walk starts at the parent and passes through nested widgets; a widget with no window above
// it yields null.
UIWindow* UIWindowWidget::OwnerWindow() const {
    for (UIWindowBase* at = m_parent; at != nullptr; at = at->Parent()) {
        if (at->BaseType() == UIWindowBaseType::Window) {
            return dynamic_cast<UIWindow*>(at);
        }
    }
    return nullptr;
}
