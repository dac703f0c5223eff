/*
 * Attaches a red-dot badge to a button. The factory looks up the anchor child and the tree node
 * first, has the owner create the widget, then binds it to the node. Binding wraps the node in an
 * adapter owned by the widget, so the badge's base class sees just its small listener interface.
 */
#include "ui/core/LobbyRedot.h"

#include "engine/core/Log.h"
#include "meta/RedotMgr.h"

#include <cstdint>
#include <utility>

namespace GameUI {

namespace {

// The badge's view of a node of the red-dot tree.
class RedotNodeView final : public IRedotTreeNode {
public:
    explicit RedotNodeView(GameModule::RedotTreeNode& node) : node(node) {}
    int Value() const override { return node.Value(); }
    int AddListener(std::function<void(int count)> listener) override {
        // The tree's key is narrowed to int for the badge, and RemoveListener widens it again, so
        // the two casts belong together.
        return static_cast<int>(node.AddListener(std::move(listener)));
    }
    void RemoveListener(int key) override { node.RemoveListener(static_cast<std::uint64_t>(key)); }

private:
    // Held by reference and not owned, so the node has to outlive this view.
    GameModule::RedotTreeNode& node;
};

// A badge that owns the view it follows.
class TreeRedotWidget final : public RedotWidget {
public:
    void Bind(RedotType type, GameModule::RedotTreeNode& node) {
        view = std::make_unique<RedotNodeView>(node);
        Init(type, view.get());
    }

private:
    std::unique_ptr<RedotNodeView> view;
};

} // namespace

RedotWidget* CreatRedPoint(UIWindowBase& owner, engine::SceneObject* button, int redotId) {
    engine::SceneObject* root = button == nullptr ? nullptr : button->Find("RedotRoot");
    if (root == nullptr) {
        engine::log::Error("red dot {}: the button has no RedotRoot", redotId);
        return nullptr;
    }
    const auto binding = GameModule::RedotMgr::Instance().BindNode(redotId);
    if (!binding || binding->node == nullptr) {
        engine::log::Error("red dot {}: no row in the red-dot table", redotId);
        return nullptr;
    }
    auto* widget = owner.CreateWidgetByResPath<TreeRedotWidget>(RedotWidget::kLayout, root);
    // A failed creation is passed on to the caller as null, with nothing bound.
    if (widget != nullptr) {
        widget->Bind(binding->type, *binding->node);
    }
    return widget;
}

} // namespace GameUI
