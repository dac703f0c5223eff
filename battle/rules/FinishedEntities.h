#pragma once

#include "battle/world/GameMgr.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Pool.h"

// Deletes the marked entities of a behaviour component whose children are all gone. One marked from
// outside has not ended yet, so its behaviour's exit runs first; the component's reset then hands
// the behaviour back to its pool.
template <typename Component>
void DeleteFinished(GameMgr& mgr, engine::ecs::Filter& marked, engine::ecs::Pool<Component>& components) {
    auto& dirty = *mgr.Pool().DirtyPool;
    for (int entity : marked.Entities()) {
        if (dirty.Get(entity).refCount > 0) {
            continue;
        }
        const Component& component = components.Get(entity);
        mgr.RemoveRef(component.parent, entity);
        if (!component.isDirty && component.behaviour != nullptr) {
            component.behaviour->OnExit();
        }
        mgr.Delete(entity);
    }
}
