/*
 * Makes the camera object and, in each run with a hero to follow, moves the view to that hero
 * within the map's limits. The clamped target goes to CameraService first; the hero event, the
 * broadphase bounds and the wrapping of clamped entities come after it, so they all work with the
 * new view. The size comes from the service, which also holds the camera between Init and Destroy.
 */
#include "battle/world/camera/CameraSystem.h"

#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/camera/CameraService.h"
#include "battle/world/map/MapComponent.h"
#include "battle/world/physics/BroadphaseSAP.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "shell/GameEvents.h"

namespace GameSystems {

using GameComponents::Common::CameraClampComponent;
using GameComponents::Common::DirtyComponent;
using GameComponents::Common::TransformComponent;
using GameComponents::Element::PlayerComponent;

void CameraSystem::Init(engine::ecs::Systems& systems) {
    auto& world = systems.GetWorld();
    // A hero marked dirty does not match. With no match, Run returns early and the camera stays
    // where it was.
    heroFilter =
        &world.GetFilter<PlayerComponent, TransformComponent>(engine::ecs::Exclude<DirtyComponent>{});
    clampFilter = &world.GetFilter<TransformComponent, CameraClampComponent>();
    if (auto* service = systems.GetShared<GameService>())
        cameraService = service->GetService<CameraService>();
    // The filters and the service are set before this step, so with a missing template Run still
    // updates the service's position and bounds, just without a camera object to move.
    auto made = engine::Assets::Instance().LoadTemplate(TemplatePath);
    if (!made) {
        engine::log::Error("camera: the template {} is missing", TemplatePath);
        return;
    }
    engine::SceneObject* object = engine::Scene::Main().Instantiate(*made);
    cameraObject = object;
    if (cameraService != nullptr)
        cameraService->SetCamera(object->GetComponentInChildren<engine::Camera>());
    GameMgr::Instance().AddGameObject({0.0f, 0.0f}, object, 0, false);
}

void CameraSystem::Run(engine::ecs::Systems&) {
    if (cameraService == nullptr || heroFilter->Count() == 0)
        return;
    auto& pools = GameMgr::Instance().Pool();
    // Only the first matching hero is followed.
    const glm::vec2 hero = pools.TransformPool->Get(heroFilter->Dense()[0]).position;
    const glm::vec2 target = Clamp(hero, cameraService->CameraSize(), MapComponent::Current());
    cameraService->SetCameraPosition(target);
    // Carries the hero's own position, not the clamped target, so near a map edge it differs from
    // the view's centre.
    engine::EventBus::Instance().Send(GameEvents::BattleEvent::Get().OnHeroPositionChange, hero);
    // Half extents of 4 by 8 give broadphase bounds of 6 by 12 around the target, leaving a margin
    // of half a view beyond each edge.
    BroadPhasePhysic2D::BroadphaseHelper::WorldBounds =
        BroadPhasePhysic2D::AABBStruct(1.5f * cameraService->CameraSize(), target, 0.0f);
    // Each wrap moves its own entity only, so the walk takes id order.
    const float height = cameraService->CameraSize().y;
    for (auto [entity, transform] : engine::ecs::Members(*clampFilter, *pools.TransformPool)) {
        transform.position = Wrap(transform.position, target, height);
    }
}

void CameraSystem::Destroy(engine::ecs::Systems&) {
    if (cameraService != nullptr)
        cameraService->SetCamera(nullptr);
    if (engine::SceneObject* object = cameraObject.Get())
        object->Destroy();
}

glm::vec2 CameraSystem::Clamp(glm::vec2 target, glm::vec2 halfSize, const MapComponent* map) {
    // With no map or a SlicedFull one, no axis has a limit and the camera sits right on the hero.
    if (map == nullptr || map->Type() == MapComponent::MapType::SlicedFull)
        return target;
    const glm::vec2 min = map->Position() - map->MapSize() * 0.5f;
    const glm::vec2 max = map->Position() + map->MapSize() * 0.5f;
    // A Fixed map limits both axes; the remaining types limit x and let y follow the hero freely.
    const int axes = map->Type() == MapComponent::MapType::Fixed ? 2 : 1;
    for (int axis = 0; axis < axes; ++axis) {
        // On a map from -10 to 10 with a half view of 4, a hero at 8 would show up to 12, so the
        // camera stops at about 6.
        if (target[axis] + halfSize[axis] > max[axis])
            target[axis] = max[axis] - halfSize[axis] - CameraService::EPSILON;
        // Tested second, so the near edge wins where the map is narrower than the view: with
        // bounds of -3 to 3 and a half view of 4, the camera ends near 1.
        if (target[axis] - halfSize[axis] < min[axis])
            target[axis] = min[axis] + halfSize[axis] + CameraService::EPSILON;
    }
    return target;
}

glm::vec2 CameraSystem::Wrap(glm::vec2 position, glm::vec2 cameraPosition, float halfHeight) {
    // The half height serves both axes, which makes the area a square. At a half height of 8 the
    // limit is 12: an entity 13 above the camera moves to 12 below it. It lands exactly on the
    // limit, and the strict comparisons do not send it back.
    const float half = 1.5f * halfHeight;
    for (int axis = 0; axis < 2; ++axis) {
        if (position[axis] > cameraPosition[axis] + half)
            position[axis] = cameraPosition[axis] - half;
        else if (position[axis] < cameraPosition[axis] - half)
            position[axis] = cameraPosition[axis] + half;
    }
    return position;
}

} // namespace GameSystems
