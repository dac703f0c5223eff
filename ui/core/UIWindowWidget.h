#pragma once

#include "engine/assets/Assets.h"
#include "engine/scene/Scene.h"
#include "ui/core/UIBase.h"

class UIWindow;

// A reusable part of a screen (a cell, a row, a tab), owned by its parent window or widget.
class UIWindowWidget : public UIWindowBase {
public:
    UIAnimation DefualtUIAnimation() const override { return UIAnimation::None; }
    UIWindowBaseType BaseType() const override { return UIWindowBaseType::Widget; }

    bool Create(UIWindowBase* parent, engine::SceneObject* root, bool visible = true);
    bool CreateByPath(const std::string& resPath, UIWindowBase* parent, engine::SceneObject* parentTrans,
                      bool visible = true);
    int SortingOrder() const;
    void SetSortingOrder(int order);
    UIWindow* OwnerWindow() const;

private:
    bool CreateImp(UIWindowBase* parent, engine::SceneObject* root, bool visible);
};

// Loads and instantiates a layout under `parent`; null with a logged error when it does not load.
engine::SceneObject* InstantiateLayout(const std::string& path, engine::SceneObject* parent);

template <typename T> T* UIWindowBase::CreateWidget(engine::SceneObject* root, bool visible) {
    auto widget = std::make_unique<T>();
    T* raw = widget.get();
    m_ownedChild.push_back(std::move(widget));
    if (!raw->Create(this, root, visible)) {
        std::erase_if(m_ownedChild, [raw](const auto& owned) { return owned.get() == raw; });
        return nullptr;
    }
    return raw;
}

template <typename T>
T* UIWindowBase::CreateWidgetByResPath(const std::string& resPath, engine::SceneObject* parent,
                                       bool visible) {
    auto widget = std::make_unique<T>();
    T* raw = widget.get();
    m_ownedChild.push_back(std::move(widget));
    if (!raw->CreateByPath(resPath, this, parent, visible)) {
        std::erase_if(m_ownedChild, [raw](const auto& owned) { return owned.get() == raw; });
        return nullptr;
    }
    return raw;
}
