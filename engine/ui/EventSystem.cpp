#include "engine/ui/EventSystem.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

#include <algorithm>

namespace engine {

namespace {
// After the platform has read the frame's input.
constexpr int kInputOrder = 100;

template <typename T> Component* FindHandler(SceneObject* object) {
    for (SceneObject* at = object; at != nullptr; at = at->Parent()) {
        for (const auto& component : at->Components()) {
            if (dynamic_cast<T*>(component.get()) != nullptr) {
                return component.get();
            }
        }
    }
    return nullptr;
}

template <typename T> T* Resolve(const Handle<Component>& handle) {
    Component* component = handle.Get();
    if (component == nullptr || component->Owner() == nullptr || component->Owner()->Destroying()) {
        return nullptr;
    }
    return dynamic_cast<T*>(component);
}

bool HasRaycaster(const Canvas* canvas) {
    for (const Canvas* at = canvas; at != nullptr; at = at->ParentCanvas()) {
        if (at->Owner()->GetComponent<GraphicRaycaster>() != nullptr) {
            return true;
        }
    }
    return false;
}

// Graphics drawn by `canvas` itself, in draw order: its subtree without nested canvases.
void CollectGraphics(SceneObject* object, const SceneObject* canvasObject, std::vector<Graphic*>& out) {
    if (!object->ActiveInHierarchy()) {
        return;
    }
    if (object != canvasObject && object->GetComponent<Canvas>() != nullptr) {
        return;
    }
    for (const auto& component : object->Components()) {
        if (auto* graphic = dynamic_cast<Graphic*>(component.get())) {
            out.push_back(graphic);
        }
    }
    for (int i = 0; i < object->ChildCount(); ++i) {
        CollectGraphics(object->Child(i), canvasObject, out);
    }
}
} // namespace

std::vector<Graphic*> GraphicsOf(Canvas& canvas) {
    std::vector<Graphic*> graphics;
    if (canvas.Owner() != nullptr) {
        CollectGraphics(canvas.Owner(), canvas.Owner(), graphics);
    }
    return graphics;
}

EventSystem& EventSystem::Instance() {
    static EventSystem system;
    return system;
}

EventSystem::EventSystem() {
    hook_ = FrameLoop::Instance().AddHook(
        FramePhase::Input, [this] { Process(Input::Instance().PointerEvents()); }, kInputOrder);
}

std::vector<RaycastHit> EventSystem::RaycastAll(glm::vec2 screen) const {
    std::vector<RaycastHit> hits;
    std::vector<Canvas*> canvases = Canvas::InDrawOrder();
    std::reverse(canvases.begin(), canvases.end());
    for (Canvas* canvas : canvases) {
        if (!HasRaycaster(canvas)) {
            continue;
        }
        Camera* camera = canvas->RenderCamera();
        if (camera == nullptr) {
            continue;
        }
        const glm::vec2 world = glm::vec2(camera->ScreenToWorld({screen, 0.0f}));
        std::vector<Graphic*> graphics = GraphicsOf(*canvas);
        for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
            Graphic* graphic = *it;
            if (!graphic->RaycastTarget() || !graphic->HitTest(world) ||
                !GroupsBlockRaycasts(graphic->Owner()) || !InsideMasks(graphic->Owner(), world)) {
                continue;
            }
            hits.push_back({graphic, graphic->Owner(), canvas->EffectiveOrder()});
        }
    }
    return hits;
}

void EventSystem::Process(const std::vector<PointerEvent>& events) {
    for (const PointerEvent& event : events) {
        switch (event.phase) {
        case PointerPhase::Down:
            Down(event);
            break;
        case PointerPhase::Drag:
            Move(event);
            break;
        case PointerPhase::Up:
        case PointerPhase::Exit:
            Up(event);
            break;
        }
    }
}

void EventSystem::Tap(glm::vec2 screen, int pointerId) {
    Process({{PointerPhase::Down, pointerId, screen, {0.0f, 0.0f}},
             {PointerPhase::Up, pointerId, screen, {0.0f, 0.0f}}});
}

void EventSystem::Down(const PointerEvent& event) {
    Press press;
    press.data = {event.id, event.position, event.position, {0.0f, 0.0f}};
    const std::vector<RaycastHit> hits = RaycastAll(event.position);
    if (!hits.empty()) {
        SceneObject* top = hits.front().object;
        press.taken = true;
        press.down = Handle<Component>(FindHandler<PointerDownHandler>(top));
        press.click = Handle<Component>(FindHandler<PointerClickHandler>(top));
        press.drag = Handle<Component>(FindHandler<DragHandler>(top));
        press.exit = Handle<Component>(FindHandler<PointerExitHandler>(top));
        press.inside = true;
    }
    presses_[event.id] = press;
    if (auto* handler = Resolve<PointerDownHandler>(press.down)) {
        handler->OnPointerDown(press.data);
    }
}

void EventSystem::Move(const PointerEvent& event) {
    auto it = presses_.find(event.id);
    if (it == presses_.end()) {
        return;
    }
    Press& press = it->second;
    press.data.delta = event.position - press.data.position;
    press.data.position = event.position;
    // Leaving comes before the drag, so a handler that lets go on exit ignores the move.
    if (auto* exit = Resolve<PointerExitHandler>(press.exit)) {
        const std::vector<RaycastHit> hits = RaycastAll(event.position);
        const SceneObject* owner = press.exit.Get()->Owner();
        const bool inside =
            !hits.empty() && (hits.front().object == owner || hits.front().object->IsChildOf(*owner));
        const bool left = press.inside && !inside;
        press.inside = inside;
        if (left) {
            const PointerEventData data = press.data;
            exit->OnPointerExit(data);
            // The handler may have dropped the press.
            if (presses_.find(event.id) == presses_.end()) {
                return;
            }
        }
    }
    auto* drag = Resolve<DragHandler>(press.drag);
    if (drag == nullptr) {
        return;
    }
    if (!press.dragging && glm::length(event.position - press.data.pressPosition) >= kDragThreshold) {
        press.dragging = true;
        drag->OnBeginDrag(press.data);
    }
    if (press.dragging) {
        drag->OnDrag(press.data);
    }
}

void EventSystem::Up(const PointerEvent& event) {
    auto it = presses_.find(event.id);
    if (it == presses_.end()) {
        return;
    }
    Press press = it->second;
    presses_.erase(it);
    press.data.delta = event.position - press.data.position;
    press.data.position = event.position;
    if (auto* handler = Resolve<PointerUpHandler>(press.down)) {
        handler->OnPointerUp(press.data);
    }
    if (press.dragging) {
        if (auto* drag = Resolve<DragHandler>(press.drag)) {
            drag->OnEndDrag(press.data);
        }
        return;
    }
    if (event.phase != PointerPhase::Up || Resolve<PointerClickHandler>(press.click) == nullptr) {
        return;
    }
    const std::vector<RaycastHit> hits = RaycastAll(event.position);
    if (hits.empty() ||
        Handle<Component>(FindHandler<PointerClickHandler>(hits.front().object)) != press.click) {
        return;
    }
    Resolve<PointerClickHandler>(press.click)->OnPointerClick(press.data);
}

bool EventSystem::Click(SceneObject* object) {
    Component* component = object == nullptr ? nullptr : FindHandler<PointerClickHandler>(object);
    if (component == nullptr) {
        return false;
    }
    dynamic_cast<PointerClickHandler*>(component)->OnPointerClick({});
    return true;
}

bool EventSystem::PointerTaken(int pointerId) const {
    auto it = presses_.find(pointerId);
    return it != presses_.end() && it->second.taken;
}

} // namespace engine
