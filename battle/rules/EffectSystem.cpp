/*
 * Each run first lets DeleteFinished clear the marked effects, then steps the unmarked ones; the
 * two filters split on DirtyComponent, so no entity is in both.
 */
#include "battle/rules/EffectSystem.h"

#include "battle/rules/FinishedEntities.h"
#include "battle/world/Components.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameStatus.h"

using GameComponents::Common::DirtyComponent;
using GameComponents::Skill::EffectComponent;

namespace GameSystems {

void EffectSystem::Init(engine::ecs::Systems& systems) {
    filter = &systems.GetWorld().GetFilter<EffectComponent>(engine::ecs::Exclude<DirtyComponent>{});
    e_d_filter = &systems.GetWorld().GetFilter<EffectComponent, DirtyComponent>();
}

void EffectSystem::Run(engine::ecs::Systems&) {
    GameMgr& mgr = GameMgr::Instance();
    auto& pools = mgr.Pool();
    const float dt = GameStatus::DeltaTime();
    DeleteFinished(mgr, *e_d_filter, *pools.EffectPool);
    for (int entity : filter->Entities()) {
        IEffectBehaviour* behaviour = pools.EffectPool->Get(entity).behaviour;
        // Without a behaviour there is nothing to update or exit, so the entity is deleted
        // directly.
        if (behaviour == nullptr) {
            mgr.Delete(entity);
            continue;
        }
        if (behaviour->IsEnableUpdate()) {
            behaviour->OnUpdate(dt);
        }
        // Asked after the update, so an effect that finishes in this step ends in the same run.
        if (behaviour->IsEnableExit()) {
            mgr.RemoveEffect(entity);
        }
    }
}

} // namespace GameSystems
