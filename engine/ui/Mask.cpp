/*
 * Tests a point or an object's rectangle against the masks on its ancestors; a mask on the object
 * itself does not count.
 */
#include "engine/ui/Mask.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool InsideMasks(const SceneObject* object, glm::vec2 world) {
    for (const SceneObject* at = object == nullptr ? nullptr : object->Parent(); at != nullptr;
         at = at->Parent()) {
        const RectTransform* rect = RectOf(at);
        if (at->GetComponent<Mask>() != nullptr && rect != nullptr && !rect->ContainsWorld(world)) {
            return false;
        }
    }
    return true;
}

bool VisibleThroughMasks(const SceneObject* object) {
    // Without a rectangle there is nothing to compare, so the object counts as visible.
    const RectTransform* own = RectOf(object);
    if (own == nullptr) {
        return true;
    }
    // A negative scale can swap the corners, so they are put in order first.
    const glm::vec2 lo = glm::min(own->WorldMin(), own->WorldMax());
    const glm::vec2 hi = glm::max(own->WorldMin(), own->WorldMax());
    for (const SceneObject* at = object->Parent(); at != nullptr; at = at->Parent()) {
        const RectTransform* rect = RectOf(at);
        if (at->GetComponent<Mask>() == nullptr || rect == nullptr) {
            continue;
        }
        const glm::vec2 mlo = glm::min(rect->WorldMin(), rect->WorldMax());
        const glm::vec2 mhi = glm::max(rect->WorldMin(), rect->WorldMax());
        // Touching edges still count as visible. Each mask is tested alone, not against the
        // overlap of several.
        if (hi.x < mlo.x || lo.x > mhi.x || hi.y < mlo.y || lo.y > mhi.y) {
            return false;
        }
    }
    return true;
}

} // namespace engine
