#include "engine/ui/UiSystem.h"

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"

#include <optional>

namespace engine {

namespace {
// Before the renderer presents at its own draw order.
constexpr int kDrawOrder = 500;

std::optional<UiRect>& SafeAreaSetting() {
    static std::optional<UiRect> area;
    return area;
}

void LayoutTree(SceneObject* object) {
    if (!object->ActiveInHierarchy()) {
        return;
    }
    if (RectTransform* rect = RectOf(object)) {
        rect->Apply();
    }
    ArrangeChildren(*object);
    for (int i = 0; i < object->ChildCount(); ++i) {
        LayoutTree(object->Child(i));
    }
}
} // namespace

UiSystem& UiSystem::Instance() {
    static UiSystem system;
    return system;
}

UiSystem::UiSystem() {
    EventSystem::Instance();
    FrameLoop& loop = FrameLoop::Instance();
    layout_ = loop.AddHook(FramePhase::Layout, [this] { LayoutPass(); });
    draw_ = loop.AddHook(
        FramePhase::Render, [this] { Draw(); }, kDrawOrder);
}

void UiSystem::LayoutPass() {
    const glm::vec2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    for (Canvas* canvas : Canvas::InDrawOrder()) {
        if (!canvas->IsRoot()) {
            continue;
        }
        SceneObject* owner = canvas->Owner();
        RectTransform* rect = RectOf(owner);
        if (rect != nullptr) {
            const auto* scaler = owner->GetComponent<CanvasScaler>();
            const glm::vec2 size = scaler == nullptr ? screen : scaler->CanvasSize(screen);
            rect->SetDrivenSize(size);
            if (Camera* camera = canvas->RenderCamera()) {
                camera->SetSize(size.y * 0.5f);
            }
        }
        FitContent(*owner);
        LayoutTree(owner);
    }
}

void UiSystem::Draw() {
    for (Canvas* canvas : Canvas::InDrawOrder()) {
        Camera* camera = canvas->RenderCamera();
        if (camera == nullptr) {
            continue;
        }
        const int order = canvas->EffectiveOrder();
        for (Graphic* graphic : GraphicsOf(*canvas)) {
            const float alpha = GroupAlpha(graphic->Owner());
            if (alpha <= 0.0f || !VisibleThroughMasks(graphic->Owner())) {
                continue;
            }
            graphic->Draw(*camera, alpha, order);
        }
    }
}

UiRect UiSystem::SafeArea() {
    if (SafeAreaSetting()) {
        return *SafeAreaSetting();
    }
    return {0.0f, 0.0f, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

void UiSystem::SetSafeArea(const UiRect& area) {
    SafeAreaSetting() = area;
}

void UiSystem::ClearSafeArea() {
    SafeAreaSetting().reset();
}

} // namespace engine
