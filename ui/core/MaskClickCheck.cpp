/*
 * Lets a tutorial step accept one tap on a highlighted rectangle. Point stores the target and
 * callback in static state shared by all masks. OnPointerClick tests the tap against that
 * rectangle, picks the control to press, clears the step, forwards the click and then runs the
 * callback.
 */
#include "ui/core/MaskClickCheck.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/Camera.h"
#include "ui/core/UIMgr.h"

#include <string>
#include <utility>

namespace {

// The window the mask belongs to: its own controls are not what the player is shown.
const engine::SceneObject* WindowOf(const engine::SceneObject& object) {
    // Starts at the object itself and stops at the nearest canvas; without one it ends at the
    // root, so the result is never null.
    const engine::SceneObject* at = &object;
    while (at->Parent() != nullptr && at->GetComponent<engine::Canvas>() == nullptr)
        at = at->Parent();
    return at;
}

} // namespace

std::unique_ptr<engine::Component> MaskClickCheck::FromSettings(const nlohmann::json&) {
    return std::make_unique<MaskClickCheck>();
}

void MaskClickCheck::Point(engine::RectTransform& target, std::function<void()> callBack) {
    Target = &target;
    CallBack = std::move(callBack);
}

void MaskClickCheck::Clear() {
    Target = {};
    CallBack = nullptr;
}

void MaskClickCheck::OnPointerClick(const engine::PointerEventData& data) {
    engine::RectTransform* target = Target.Get();
    const engine::Camera* camera = UIMgr::Instance().Camera();
    if (target == nullptr || camera == nullptr)
        return;
    if (!target->ContainsWorld(glm::vec2(camera->ScreenToWorld({data.position, 0.0f}))))
        return;
    engine::SceneObject* highlighted = target->Owner();
    engine::SceneObject* pressed = highlighted;
    const engine::SceneObject* window = WindowOf(*Owner());
    // The topmost control under the finger below the mask, which may be drawn over the target.
    for (const engine::RaycastHit& hit : engine::EventSystem::Instance().RaycastAll(data.position)) {
        if (hit.object == window || hit.object->IsChildOf(*window))
            continue;
        pressed = hit.object;
        break;
    }
    // The name is copied because the click may destroy the object before the log line.
    const std::string name = highlighted->Name();
    // The step is cleared before the click, since the click or the callback may point the mask at
    // the next target, which a later clear would erase.
    auto callBack = std::exchange(CallBack, nullptr);
    Target = {};
    // The highlighted control is the fallback when the topmost one does not take the click.
    if (!engine::EventSystem::Click(pressed) && pressed != highlighted)
        engine::EventSystem::Click(highlighted);
    if (callBack)
        callBack();
    engine::log::Debug("guide step on {} done", name);
}
