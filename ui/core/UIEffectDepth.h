#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>

namespace engine {
class Canvas;
class SceneObject;
class SpriteRenderer;
} // namespace engine

// Gives the sprite renderers, image canvases and nested canvases (the sorting groups of this
// interface) of its subtree increasing sorting orders from `order` + 1, depth first.
class UIEffectDepth : public engine::ComponentOf<UIEffectDepth> {
public:
    enum class Mode { Image = 0, SpriteRenderer = 1 };

    // Settings: {"order", "mode": 0 image | 1 sprite renderer, "same"}.
    static std::unique_ptr<engine::Component> FromSettings(const nlohmann::json& settings);

    UIEffectDepth() = default;
    UIEffectDepth(const UIEffectDepth& other)
        : ComponentOf(other), order(other.order), mode(other.mode), same(other.same) {}

    // Lays the subtree out again only when `order` changed since the last time.
    void SetDepth();
    void ClearCaches();
    int GetFinalOrder() const { return tempOrder; }

    int order = 0;
    Mode mode = Mode::SpriteRenderer;
    bool same = false;
    int tempOrder = 0;
    int currentOrder = 0;

private:
    struct DepthCache {
        engine::Handle<engine::SpriteRenderer> renderer;
        engine::Handle<engine::Canvas> sortingGroup;
    };
    void LayOut(engine::SceneObject& node);
    int Next();

    std::map<const engine::SceneObject*, DepthCache> depthCaches;
};
