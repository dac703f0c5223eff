/*
 * Runs the bullet pass: finished entities are deleted first, then each bullet not marked dirty is
 * either ended or moved on by one frame. Init has to come before Run, because it fetches the two
 * filters and the service that Run uses.
 */
#include "battle/rules/BulletSystem.h"

#include "battle/rules/BulletService.h"
#include "battle/rules/FinishedEntities.h"
#include "battle/world/Components.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/GameStatus.h"

using GameComponents::Common::DirtyComponent;
using GameComponents::Common::TransformComponent;
using GameComponents::Skill::BulletComponent;

namespace GameSystems {

void BulletSystem::Init(engine::ecs::Systems& systems) {
    filter = &systems.GetWorld().GetFilter<TransformComponent, BulletComponent>(
        engine::ecs::Exclude<DirtyComponent>{});
    d_filter = &systems.GetWorld().GetFilter<BulletComponent, DirtyComponent>();
    const GameService* shared = systems.GetShared<GameService>();
    bulletService = shared != nullptr ? shared->GetService<BulletService>() : nullptr;
}

void BulletSystem::Run(engine::ecs::Systems&) {
    GameMgr& mgr = GameMgr::Instance();
    auto& pools = mgr.Pool();
    DeleteFinished(mgr, *d_filter, *pools.BulletPool);
    const float dt = GameStatus::DeltaTime();
    const bool bomb = bulletService != nullptr && bulletService->IsBomb;
    for (int entity : filter->Entities()) {
        const BulletComponent& bullet = pools.BulletPool->Get(entity);
        IBulletBehaviour* behaviour = bullet.behaviour;
        // Without a behaviour there is nothing to ask or to end, so the entity is deleted
        // directly.
        if (behaviour == nullptr) {
            mgr.Delete(entity);
            continue;
        }
        // A bullet ended here gets no update in this pass.
        if (!behaviour->IsEnable() || (bomb && bullet.isBeBlocked)) {
            mgr.RemoveBullet(entity);
            continue;
        }
        behaviour->OnUpdate(dt, pools.TransformPool->Get(entity));
    }
    if (bulletService != nullptr) {
        // Cleared after the loop, so one bomb acts on a single pass.
        bulletService->IsBomb = false;
    }
}

} // namespace GameSystems
