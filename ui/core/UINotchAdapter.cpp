/*
 * Moves a panel's top and bottom edges inward by the screen's unsafe margins, once per component,
 * converting screen pixels to canvas units through the outermost rectangle above the panel.
 */
#include "ui/core/UINotchAdapter.h"

#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Settings.h"
#include "engine/ui/UiSystem.h"

std::unique_ptr<engine::Component> UINotchAdapter::FromSettings(const nlohmann::json& settings) {
    auto adapter = std::make_unique<UINotchAdapter>();
    adapter->IsFillLayout = engine::ui::ReadBool(settings, "IsFillLayout", false);
    return adapter;
}

void UINotchAdapter::OnAwake() {
    engine::RectTransform* rect = engine::RectOf(Owner());
    const float screenHeight = static_cast<float>(engine::Screen::Height());
    // Returning before applied is set leaves a later call free to do the work; once it is set, the
    // insets cannot be added twice.
    if (applied || rect == nullptr || screenHeight <= 0.0f) {
        return;
    }
    applied = true;
    // Canvas units per screen pixel, read off the outermost rectangle (the root canvas).
    engine::RectTransform* top = rect;
    for (engine::SceneObject* at = Owner()->Parent(); at != nullptr; at = at->Parent()) {
        if (engine::RectTransform* above = engine::RectOf(at)) {
            top = above;
        }
    }
    // With a 2400 pixel screen, a 1200 unit canvas and a safe area at y 60 with height 2220, the
    // factor is 0.5: 60 units come off the top and 30 off the bottom, or 30 and 15 for a fill
    // layout.
    const float unitsPerPixel = top == rect || top->Height() <= 0.0f ? 1.0f : top->Height() / screenHeight;
    const engine::UiRect safe = engine::UiSystem::SafeArea();
    const float share = IsFillLayout ? 0.5f : 1.0f;
    adapaterY = (screenHeight - (safe.y + safe.height)) * unitsPerPixel * share;
    adapaterBottom = safe.y * unitsPerPixel * share;
    rect->SetOffsetMax(rect->OffsetMax() - glm::vec2(0.0f, adapaterY));
    rect->SetOffsetMin(rect->OffsetMin() + glm::vec2(0.0f, adapaterBottom));
}
