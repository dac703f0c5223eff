/*
 * Keeps the interface laid out and drawn through two frame hooks, one in the Layout phase and one
 * in the Render phase. Layout sizes each root canvas from the screen, fits its content, then walks
 * its objects from parent to child placing rectangles. Drawing walks the same objects from each
 * root that has a camera, handing order, alpha and clip down by value. Nested canvases are skipped
 * as starting points in both passes, since the walk from their root reaches them. The safe area is
 * a separate process-wide setting.
 */
#include "engine/ui/UiSystem.h"

#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/view/Camera.h"

#include <optional>

namespace engine {

namespace {
// Before the renderer presents at its own draw order.
constexpr int kDrawOrder = 500;

// Empty means no override, so SafeArea() falls back to the whole screen.
std::optional<UiRect>& SafeAreaSetting() {
    static std::optional<UiRect> area;
    return area;
}

// What the objects above hand down while drawing: the canvas order, the groups' alpha and the
// world bounds left by the masks (the camera's view when none).
struct DrawState {
    const CameraView* view;
    int order;
    float alpha;
    WorldBounds clip;
    bool masked;
};

// The state is a copy, so what one object changes reaches its own subtree but not its siblings.
// Alpha multiplies down the tree: a group at 0.5 inside another at 0.5 draws at 0.25.
void DrawTree(SceneObject& object, DrawState state) {
    if (!object.ActiveSelf() || object.Destroying()) {
        return;
    }
    if (const auto* canvas = object.GetComponent<Canvas>(); canvas != nullptr && !canvas->IsRoot()) {
        state.order = canvas->EffectiveOrder();
    }
    if (const auto* group = object.GetComponent<CanvasGroup>()) {
        state.alpha *= group->alpha;
        if (state.alpha <= 0.0f) {
            return;
        }
    }
    const RectTransform* rect = RectOf(&object);
    const std::optional<WorldBounds> bounds =
        rect == nullptr ? std::nullopt : std::optional<WorldBounds>(BoundsOf(*rect));
    Renderer& renderer = Renderer::Instance();
    for (const auto& component : object.Components()) {
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (graphic == nullptr) {
            continue;
        }
        // Tested even without a mask, because the clip then holds the camera's view. Only this
        // graphic is skipped; children may lie outside their parent's rectangle and are still
        // visited.
        if (bounds && !graphic->DrawsOutsideRect() && !bounds->Overlaps(state.clip)) {
            continue;
        }
        const glm::vec4 clip{state.clip.min, state.clip.max};
        renderer.SetWorldClip(state.masked ? &clip : nullptr);
        graphic->Draw(*state.view, state.alpha, state.order);
    }
    // Narrowed after the object's own graphics are drawn, so a mask cuts its children but not
    // itself. Nested masks leave only their common area.
    if (bounds && object.GetComponent<Mask>() != nullptr) {
        state.clip = state.clip.Intersect(*bounds);
        state.masked = true;
        if (state.clip.Empty()) {
            return;
        }
    }
    for (int i = 0; i < object.ChildCount(); ++i) {
        DrawTree(*object.Child(i), state);
    }
}

// Parents go first: a child's rectangle depends on its parent's, and ArrangeChildren needs this
// object's rectangle applied before the walk goes down.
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

void RebuildLayout(SceneObject& root) {
    FitContent(root);
    LayoutTree(&root);
}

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
            // Camera size is half the view's height, so a canvas 1080 units high gives 540 and one
            // canvas unit covers one world unit.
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
        if (camera == nullptr || !canvas->IsRoot()) {
            continue;
        }
        const CameraView view = camera->View();
        const glm::vec2 center = view.Center();
        const glm::vec2 half = view.HalfExtents();
        DrawState state{&view, canvas->EffectiveOrder(), 1.0f, {center - half, center + half}, false};
        DrawTree(*canvas->Owner(), state);
    }
    // Otherwise the last mask's clip would stay set for whatever is drawn next.
    Renderer::Instance().SetWorldClip(nullptr);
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
