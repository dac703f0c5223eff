/*
 * Routes pointer and wheel input from the frame loop to handlers on scene objects. RaycastAll
 * walks the root canvases in draw order and sorts the graphics under a point, topmost first. Down
 * finds the handlers at or above the top hit and stores them as handles in a press keyed by
 * pointer id; Move and Up work from that record, casting new rays only to decide on exit and
 * click. Handlers can change the scene between events, so stored handles go through Resolve before
 * they are called.
 */
#include "engine/ui/EventSystem.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/Camera.h"

#include <algorithm>

namespace engine {

namespace {
// After the platform has read the frame's input.
constexpr int kInputOrder = 100;

// The nearest object with a match wins, and within one object the first matching component. It
// returns the Component, not the T, because that is what a press can keep in its handles.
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

// Gives null when the component is gone, has no owner or sits on an object being destroyed, so a
// press can outlive its control and its later events are simply dropped.
template <typename T> T* Resolve(const Handle<Component>& handle) {
    Component* component = handle.Get();
    if (component == nullptr || component->Owner() == nullptr || component->Owner()->Destroying()) {
        return nullptr;
    }
    return dynamic_cast<T*>(component);
}

struct Candidate {
    RaycastHit hit;
    // Position in the walk, which follows drawing. It settles ties between equal orders, which
    // std::sort alone would leave in an unspecified order.
    int sequence;
};

// Walks a root canvas's tree for the graphics under a world point. Subtrees a group keeps from
// touches, or whose mask the point misses, are not entered.
void CollectHits(SceneObject& object, glm::vec2 world, int order, bool raycaster,
                 std::vector<Candidate>& out) {
    // Checking the object's own flag is enough: the walk starts at a canvas that is active in the
    // hierarchy and descends only through active objects.
    if (!object.ActiveSelf() || object.Destroying()) {
        return;
    }
    // A nested canvas replaces the order for itself and its subtree; siblings keep the value
    // passed in, since order is a copy.
    if (const auto* canvas = object.GetComponent<Canvas>(); canvas != nullptr && !canvas->IsRoot()) {
        order = canvas->EffectiveOrder();
    }
    // Once a raycaster is met, everything below inherits the flag. Graphics above it, or in
    // branches without one, are not collected.
    raycaster = raycaster || object.GetComponent<GraphicRaycaster>() != nullptr;
    if (const auto* group = object.GetComponent<CanvasGroup>(); group != nullptr && !group->blocksRaycasts) {
        return;
    }
    if (raycaster) {
        for (const auto& component : object.Components()) {
            auto* graphic = dynamic_cast<Graphic*>(component.get());
            if (graphic != nullptr && graphic->RaycastTarget() && graphic->HitTest(world)) {
                out.push_back({{graphic, &object, order}, static_cast<int>(out.size())});
            }
        }
    }
    // Tested after the object's own graphics, so the mask limits its children but not the graphics
    // beside it.
    if (object.GetComponent<Mask>() != nullptr) {
        const RectTransform* rect = RectOf(&object);
        if (rect != nullptr && !rect->ContainsWorld(world)) {
            return;
        }
    }
    for (int i = 0; i < object.ChildCount(); ++i) {
        CollectHits(*object.Child(i), world, order, raycaster, out);
    }
}
} // namespace

EventSystem& EventSystem::Instance() {
    static EventSystem system;
    return system;
}

EventSystem::EventSystem() {
    // The hook is added when Instance() first runs, so no input is routed before then. Within a
    // frame, pointer events go before wheel events.
    hook_ = FrameLoop::Instance().AddHook(
        FramePhase::Input,
        [this] {
            Process(Input::Instance().PointerEvents());
            Process(Input::Instance().WheelEvents());
        },
        kInputOrder);
}

std::vector<RaycastHit> EventSystem::RaycastAll(glm::vec2 screen) const {
    std::vector<Candidate> candidates;
    for (Canvas* canvas : Canvas::InDrawOrder()) {
        Camera* camera = canvas->RenderCamera();
        // CollectHits reaches nested canvases through their root's tree; starting from them too
        // would list their graphics twice.
        if (camera == nullptr || !canvas->IsRoot()) {
            continue;
        }
        const glm::vec2 world = glm::vec2(camera->ScreenToWorld({screen, 0.0f}));
        CollectHits(*canvas->Owner(), world, canvas->EffectiveOrder(), false, candidates);
    }
    // Topmost first: the higher order, then what was drawn later.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // Hits with orders 5, 5 and 9, found in that sequence, come out as the 9, then the second
        // 5, then the first.
        return a.hit.sortingOrder != b.hit.sortingOrder ? a.hit.sortingOrder > b.hit.sortingOrder
                                                        : a.sequence > b.sequence;
    });
    std::vector<RaycastHit> hits;
    hits.reserve(candidates.size());
    for (const Candidate& candidate : candidates) {
        hits.push_back(candidate.hit);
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

void EventSystem::Process(const std::vector<WheelEvent>& events) {
    // Wheel events that arrive while input is blocked or covered are dropped, not kept for later.
    if (blocks_ > 0 || Input::Instance().Covered()) {
        return;
    }
    for (const WheelEvent& event : events) {
        const std::vector<RaycastHit> hits = RaycastAll(event.position);
        if (hits.empty()) {
            continue;
        }
        if (auto* handler = dynamic_cast<ScrollHandler*>(FindHandler<ScrollHandler>(hits.front().object))) {
            handler->OnScroll({0, event.position, event.position, {0.0f, 0.0f}}, event.steps);
        }
    }
}

// Both events share one position, so the press cannot turn into a drag. It uses the same press
// table as real input and replaces any press already stored under that id.
void EventSystem::Tap(glm::vec2 screen, int pointerId) {
    Process({{PointerPhase::Down, pointerId, screen, {0.0f, 0.0f}},
             {PointerPhase::Up, pointerId, screen, {0.0f, 0.0f}}});
}

EventSystem::InputBlock& EventSystem::InputBlock::operator=(InputBlock&& other) noexcept {
    if (this != &other) {
        // Its own hold is given up before the other's is taken over; otherwise the count would
        // stay one too high. Emptying the source keeps its destructor from lowering the count
        // again.
        Release();
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void EventSystem::InputBlock::Release() {
    // The flag lets each hold lower the count once, however often Release is called. Holds add up:
    // with two of them, input returns after both are gone.
    if (held_) {
        held_ = false;
        --Instance().blocks_;
    }
}

EventSystem::InputBlock EventSystem::BlockInput() {
    ++blocks_;
    return InputBlock(true);
}

void EventSystem::Down(const PointerEvent& event) {
    Press press;
    press.data = {event.id, event.position, event.position, {0.0f, 0.0f}};
    if (blocks_ > 0 || Input::Instance().Covered()) {
        // Marked as taken but given no handlers, so the game ignores the touch and its later moves
        // and release reach no control, even if the block ends meanwhile.
        press.taken = true;
        presses_[event.id] = press;
        return;
    }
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
    // Stored before the handler runs, so the handler can query or reset the press. The call below
    // uses the local copy, which survives a reset.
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
    // The delta is taken against the previous event, so it must be computed before the position is
    // overwritten. The press position stays fixed for the drag threshold.
    press.data.delta = event.position - press.data.position;
    press.data.position = event.position;
    // Leaving comes before the drag, so a handler that lets go on exit ignores the move.
    if (auto* exit = Resolve<PointerExitHandler>(press.exit)) {
        const std::vector<RaycastHit> hits = RaycastAll(event.position);
        const SceneObject* owner = press.exit.Get()->Owner();
        const bool inside =
            !hits.empty() && (hits.front().object == owner || hits.front().object->IsChildOf(*owner));
        const bool left = press.inside && !inside;
        // Updated before the handler is called. Exit fires only on the step from inside to
        // outside, so a pointer that returns and leaves again fires it again.
        press.inside = inside;
        if (left) {
            // Copied because Reset in the handler would erase the map entry that press refers to.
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
    // The distance runs from the press point, not from the last event: moves of 6 and then 5
    // pixels in one direction reach 11 and start the drag on the second. That same event then also
    // gets OnDrag.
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
    // Copied and erased before any handler is called, so the press is over whatever the handlers
    // do, and PointerTaken already answers false inside them.
    Press press = it->second;
    presses_.erase(it);
    press.data.delta = event.position - press.data.position;
    press.data.position = event.position;
    // The release goes to the component that took the press, wherever the pointer is now, and only
    // if it also handles releases.
    if (auto* handler = Resolve<PointerUpHandler>(press.down)) {
        handler->OnPointerUp(press.data);
    }
    if (press.dragging) {
        if (auto* drag = Resolve<DragHandler>(press.drag)) {
            drag->OnEndDrag(press.data);
        }
        // A press that became a drag never ends in a click.
        return;
    }
    // An Exit phase ends the press like a release but gives no click.
    if (event.phase != PointerPhase::Up || Resolve<PointerClickHandler>(press.click) == nullptr) {
        return;
    }
    const std::vector<RaycastHit> hits = RaycastAll(event.position);
    // Handlers are compared, not the objects hit: pressing a button's label and releasing on its
    // icon still clicks, as both lead up to the same button.
    if (hits.empty() ||
        Handle<Component>(FindHandler<PointerClickHandler>(hits.front().object)) != press.click) {
        return;
    }
    Resolve<PointerClickHandler>(press.click)->OnPointerClick(press.data);
}

// Skips input blocks as well as raycasts, but the control's own checks still run. True means that
// a handler was called, not that it acted.
bool EventSystem::Click(SceneObject* object) {
    Component* component = object == nullptr ? nullptr : FindHandler<PointerClickHandler>(object);
    if (component == nullptr) {
        return false;
    }
    dynamic_cast<PointerClickHandler*>(component)->OnPointerClick({});
    return true;
}

// False for a press that hit no target, and false again once the pointer is released.
bool EventSystem::PointerTaken(int pointerId) const {
    auto it = presses_.find(pointerId);
    return it != presses_.end() && it->second.taken;
}

} // namespace engine
