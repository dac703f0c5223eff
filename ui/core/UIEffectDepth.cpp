/*
 * Hands out sorting orders to the sprite renderers and canvases below its owner, leaving the
 * owner's own components alone. SetDepth starts the counter at `order`, then LayOut recurses
 * through the children and draws a number from Next for each component it orders. Lookups are kept
 * per child in depthCaches, so later passes reuse them until ClearCaches.
 */
#include "ui/core/UIEffectDepth.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Settings.h"
#include "engine/view/SpriteRenderer.h"

std::unique_ptr<engine::Component> UIEffectDepth::FromSettings(const nlohmann::json& settings) {
    auto depth = std::make_unique<UIEffectDepth>();
    depth->order = engine::ui::ReadInt(settings, "order", 0);
    depth->mode = engine::ui::ReadInt(settings, "mode", 1) == 0 ? Mode::Image : Mode::SpriteRenderer;
    depth->same = engine::ui::ReadBool(settings, "same", false);
    return depth;
}

void UIEffectDepth::SetDepth() {
    if (currentOrder == order || Owner() == nullptr) {
        return;
    }
    tempOrder = order;
    currentOrder = order;
    LayOut(*Owner());
}

// Zeroing currentOrder lets SetDepth lay out again under an unchanged nonzero `order`.
void UIEffectDepth::ClearCaches() {
    depthCaches.clear();
    currentOrder = 0;
}

// With `order` 10, successive calls give 11, 12, 13; with `same` set they all give 10.
int UIEffectDepth::Next() {
    if (same) {
        return order;
    }
    return ++tempOrder;
}

void UIEffectDepth::LayOut(engine::SceneObject& node) {
    for (int i = 0; i < node.ChildCount(); ++i) {
        engine::SceneObject& child = *node.Child(i);
        auto cached = depthCaches.find(&child);
        if (cached == depthCaches.end()) {
            cached = depthCaches
                         .emplace(&child, DepthCache{child.GetComponent<engine::SpriteRenderer>(),
                                                     child.GetComponent<engine::Canvas>()})
                         .first;
        }
        if (engine::SpriteRenderer* renderer = cached->second.renderer.Get()) {
            renderer->sortingOrder = Next();
        }
        // A child with both a sprite renderer and an image takes two numbers, the canvas getting
        // the later one.
        if (mode == Mode::Image && child.GetComponent<engine::UiImage>() != nullptr) {
            engine::Canvas* canvas = cached->second.sortingGroup.Get();
            if (canvas == nullptr) {
                canvas = child.AddComponent<engine::Canvas>();
                // Cached so that the next pass reuses this canvas instead of adding another.
                cached->second.sortingGroup = canvas;
            }
            canvas->SetOverrideSorting(true);
            canvas->SetSortingOrder(Next());
        } else if (engine::Canvas* group = cached->second.sortingGroup.Get()) {
            group->SetSortingOrder(Next());
        }
        LayOut(child);
    }
}
