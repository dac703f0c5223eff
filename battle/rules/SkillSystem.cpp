/*
 * Removes finished skill entities and updates the live ones, in that order, once per run. Marked
 * entities go through the first loop and unmarked ones through the second. A skill that has ended
 * is marked in the second loop, so its OnExit and deletion wait for a later run.
 */
#include "battle/rules/SkillSystem.h"

#include "battle/world/Components.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameStatus.h"

using GameComponents::Common::DirtyComponent;
using GameComponents::Skill::SKillComponent;

namespace GameSystems {

void SkillSystem::Init(engine::ecs::Systems& systems) {
    filter = &systems.GetWorld().GetFilter<SKillComponent>(engine::ecs::Exclude<DirtyComponent>{});
    s_d_filter = &systems.GetWorld().GetFilter<SKillComponent, DirtyComponent>();
}

void SkillSystem::Run(engine::ecs::Systems&) {
    if (!GameStatus::IsStart) {
        return;
    }
    GameMgr& mgr = GameMgr::Instance();
    auto& pools = mgr.Pool();
    const float dt = GameStatus::DeltaTime();
    for (int entity : s_d_filter->Entities()) {
        // An entity that is still referenced stays marked and is looked at again on the next run.
        if (pools.DirtyPool->Get(entity).refCount >= 1) {
            continue;
        }
        const SKillComponent& skill = pools.SkillPool->Get(entity);
        // The parent's reference is dropped before the entity goes, while the component can still
        // be read.
        mgr.RemoveRef(skill.parent, entity);
        if (!skill.isDirty && skill.behaviour != nullptr) {
            skill.behaviour->OnExit();
        }
        // The component's reset hands the behaviour back to its pool.
        mgr.Delete(entity);
    }
    for (int entity : filter->Entities()) {
        ISkillBehaviour* behaviour = pools.SkillPool->Get(entity).behaviour;
        if (behaviour == nullptr) {
            mgr.Delete(entity);
            continue;
        }
        if (behaviour->IsEnable()) {
            behaviour->OnUpdate(dt);
        } else {
            mgr.SetDirty(entity, false);
        }
    }
}

} // namespace GameSystems
