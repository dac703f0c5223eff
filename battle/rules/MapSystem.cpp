/*
 * Keeps the map and the entities on it in step with the hero. Init stores MapService and three
 * filters, all of which exclude entities marked with DirtyComponent. Run lets the map component
 * locate itself by the first hero found, then copies the bounds once and uses that copy for both
 * walks: one wraps positions to the opposite edge, the other pushes entities back inside the map
 * and the fence. Without a service or a map component, Run does nothing.
 */
#include "battle/rules/MapSystem.h"

#include "battle/rules/MapService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/map/MapComponent.h"
#include "battle/world/physics/PhysicsComponents.h"

namespace GameSystems {

using GameComponents::Common::DirtyComponent;
using GameComponents::Common::MapClampComponent;
using GameComponents::Common::MapLimitCompoenet;
using GameComponents::Common::TransformComponent;
using GameComponents::Element::PlayerComponent;
using GameComponents::Physic2D::ColliderComponent;
using GameComponents::Physic2D::RigBodyComponent;

void MapSystem::Init(engine::ecs::Systems& systems) {
    if (const GameService* service = systems.GetShared<GameService>())
        mapService = service->GetService<MapService>();
    engine::ecs::World& world = systems.GetWorld();
    heroFilter =
        &world.GetFilter<PlayerComponent, TransformComponent>(engine::ecs::Exclude<DirtyComponent>{});
    filter = &world.GetFilter<TransformComponent, MapClampComponent>(engine::ecs::Exclude<DirtyComponent>{});
    t_m_c_filter =
        &world.GetFilter<TransformComponent, MapLimitCompoenet, ColliderComponent, RigBodyComponent>(
            engine::ecs::Exclude<DirtyComponent>{});
}

void MapSystem::Run(engine::ecs::Systems&) {
    MapComponent* map = mapService != nullptr ? mapService->Component() : nullptr;
    if (map == nullptr)
        return;
    auto& transforms = *GameMgr::Instance().Pool().TransformPool;
    if (heroFilter->Count() > 0)
        map->Locate(transforms.Get(heroFilter->Dense()[0]).position);
    const BroadPhasePhysic2D::AABBStruct bounds = map->Bounds();
    const glm::vec2 size = bounds.Size;
    // Each entity's wrap and fix read and write its own position only, so the walks take id order.
    for (auto [entity, transform] : engine::ecs::Members(*filter, transforms)) {
        glm::vec2& p = transform.position;
        // Each axis moves by one map size at most. With Min -10, Max 10 and Size 20, x = 11
        // becomes -9; x = -31 becomes -11 and needs another run to get inside.
        for (int axis = 0; axis < 2; ++axis) {
            if (p[axis] > bounds.Max[axis])
                p[axis] -= size[axis];
            else if (p[axis] < bounds.Min[axis])
                p[axis] += size[axis];
        }
    }
    auto& colliders = GameMgr::Instance().World().GetPool<ColliderComponent>();
    for (auto [entity, transform, collider] : engine::ecs::Members(*t_m_c_filter, transforms, colliders)) {
        // The fence fix comes second, so where the two disagree the fence decides the final
        // position.
        mapService->PositionFix(transform.position, collider.Size(), collider.Offset(), bounds);
        mapService->FixAirBoundsPosition(transform.position);
    }
}

} // namespace GameSystems
