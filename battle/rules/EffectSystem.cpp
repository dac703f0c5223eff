#include "battle/rules/EffectSystem.h"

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
    for (int entity : e_d_filter->Entities()) {
        if (pools.DirtyPool->Get(entity).refCount > 0) {
            continue;
        }
        const EffectComponent& effect = pools.EffectPool->Get(entity);
        mgr.RemoveRef(effect.parent, entity);
        if (!effect.isDirty && effect.behaviour != nullptr) {
            effect.behaviour->OnExit();
        }
        // The component's reset hands the behaviour back to its pool.
        mgr.Delete(entity);
    }
    for (int entity : filter->Entities()) {
        IEffectBehaviour* behaviour = pools.EffectPool->Get(entity).behaviour;
        if (behaviour == nullptr) {
            mgr.Delete(entity);
            continue;
        }
        if (behaviour->IsEnableUpdate()) {
            behaviour->OnUpdate(dt);
        }
        if (behaviour->IsEnableExit()) {
            mgr.RemoveEffect(entity);
        }
    }
}

} // namespace GameSystems
