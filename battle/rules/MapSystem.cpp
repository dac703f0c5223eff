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
    for (int entity : filter->Entities()) {
        glm::vec2& p = transforms.Get(entity).position;
        for (int axis = 0; axis < 2; ++axis) {
            if (p[axis] > bounds.Max[axis])
                p[axis] -= size[axis];
            else if (p[axis] < bounds.Min[axis])
                p[axis] += size[axis];
        }
    }
    auto& colliders = GameMgr::Instance().World().GetPool<ColliderComponent>();
    for (int entity : t_m_c_filter->Entities()) {
        const auto& collider = colliders.Get(entity);
        glm::vec2& p = transforms.Get(entity).position;
        mapService->PositionFix(p, collider.Size(), collider.Offset(), bounds);
        mapService->FixAirBoundsPosition(p);
    }
}

} // namespace GameSystems
