/*
 * Makes a battle walkable: one system turns joystick events into the hero body's velocity, the
 * other loads the map's template, re-tiles it around the hero and clamps map-limited bodies. The
 * stick's listener only stores a direction; the next Run makes a velocity of it, which the physics
 * applies. Run also copies the hero's position to HeroService.
 */
#include "battle/world/recipes/BattleWalk.h"

#include "battle/rules/Attributes.h"
#include "battle/rules/HeroService.h"
#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/MathHelper.h"
#include "battle/world/input/MobileJoystick.h"
#include "battle/world/map/MapComponent.h"
#include "battle/world/physics/PhysicsComponents.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "shell/ConfigMgr.h"

#include <exception>
#include <string>

namespace GameSystems {

using GameComponents::Common::DirtyComponent;
using GameComponents::Common::MapLimitCompoenet;
using GameComponents::Common::TransformComponent;
using GameComponents::Element::PlayerComponent;
using GameComponents::Physic2D::ColliderComponent;
using GameComponents::Physic2D::RigBodyComponent;
using Attr = GameConfig::Enum::Attribute;

namespace {

// The map row's template name of the battle to come; the first map when the chapter has none.
std::string MapResource(const GameService* service) {
    const GameConfig::Tables& tables = ConfigMgr::Instance().Tables();
    // A lookup that throws ends in the fixed name below, so a bad chapter or map row still gives a
    // template to load.
    try {
        // Kept without a service, for a main-line chapter of 0 and for battle types other than the
        // two below.
        int mapId = 1;
        if (service != nullptr) {
            const auto& echo = service->OutSideAttributeInfo().EchoInfo;
            if (echo.Type == AttributeBridge::BattleType::MainLine && echo.Chapter > 0)
                mapId = tables.TbChapterMain().Get(echo.Chapter).MapID;
            else if (echo.Type == AttributeBridge::BattleType::Challenge)
                mapId = tables.TbChallenge().Get(echo.Chapter).MapID;
        }
        return tables.InMap().Get(mapId).ResourceID;
    } catch (const std::exception& error) {
        engine::log::Error("battle map: {}", error.what());
        return "Map01";
    }
}

} // namespace

void HeroWalkSystem::Init(engine::ecs::Systems&) {
    hero = GameMgr::Instance().CreateHero();
    // The lambda holds this system's address, so Destroy must remove the listener before the
    // system goes.
    listener = InputBehaviour::inputEvent.Combine([this](float, glm::vec2 d) { direction = d; });
}

void HeroWalkSystem::Run(engine::ecs::Systems& systems) {
    GameMgr& mgr = GameMgr::Instance();
    auto& bodies = mgr.World().GetPool<RigBodyComponent>();
    auto& transforms = *mgr.Pool().TransformPool;
    if (!bodies.Has(hero) || !transforms.Has(hero))
        return;
    auto& transform = transforms.Get(hero);
    const bool moving = direction != glm::vec2(0.0f);
    float speed = 0.0f;
    // With the stick at rest the speed stays 0, so TryMove stops the body, while the facing stays
    // as it was.
    if (moving) {
        transform.isFlipX = direction.x > 0.0f;
        const auto& caster = mgr.Pool().CasterPool->Get(hero);
        // Speed stands in both for a caster without attributes and for a set without a move speed.
        speed = caster.attributes ? caster.attributes->GetOr(Attr::MOVE_SPEED, Speed) : Speed;
    }
    bodies.Get(hero).TryMove(direction, speed);
    const GameService* service = systems.GetShared<GameService>();
    if (auto* heroes = service != nullptr ? service->GetService<HeroService>() : nullptr)
        heroes->heroPosition = transform.position;
}

void HeroWalkSystem::Destroy(engine::ecs::Systems&) {
    InputBehaviour::inputEvent.Remove(listener);
}

void MapWalkSystem::Init(engine::ecs::Systems& systems) {
    // Entities marked DirtyComponent are left out of both filters, so neither the tiling nor the
    // clamping touches them.
    heroFilter = &systems.GetWorld().GetFilter<PlayerComponent, TransformComponent>(
        engine::ecs::Exclude<DirtyComponent>{});
    limitFilter = &systems.GetWorld().GetFilter<MapLimitCompoenet, TransformComponent, ColliderComponent>(
        engine::ecs::Exclude<DirtyComponent>{});
    const std::string path = "Map/" + MapResource(systems.GetShared<GameService>());
    auto made = engine::Assets::Instance().LoadTemplate(path);
    if (!made) {
        engine::log::Error("battle map: the template {} is missing", path);
        return;
    }
    engine::SceneObject* object = engine::Scene::Main().Instantiate(*made);
    // Kept so that Destroy can end the object together with the system.
    mapObject = object;
    GameMgr::Instance().AddGameObject({0.0f, 0.0f}, object, 0, false);
}

void MapWalkSystem::Run(engine::ecs::Systems&) {
    MapComponent* map = MapComponent::Current();
    // Dense()[0] below needs at least one member, so an empty filter must end the run here.
    if (map == nullptr || heroFilter->Count() == 0)
        return;
    auto& transforms = *GameMgr::Instance().Pool().TransformPool;
    map->Locate(transforms.Get(heroFilter->Dense()[0]).position);
    // Map-limited bodies stay inside the bounds on the map's bounded axes.
    const bool axisX = map->Type() != MapComponent::MapType::SlicedFull;
    // Fixed bounds both axes and SlicedFull neither; the other types bound x alone.
    const bool axisY = map->Type() == MapComponent::MapType::Fixed;
    if (!axisX && !axisY)
        return;
    auto& colliders = GameMgr::Instance().World().GetPool<ColliderComponent>();
    for (int entity : limitFilter->Entities()) {
        const auto& collider = colliders.Get(entity);
        MathHelper::BoundsPositionFix(transforms.Get(entity).position, collider.Size(), collider.Offset(),
                                      map->Bounds(), axisX, axisY);
    }
}

void MapWalkSystem::Destroy(engine::ecs::Systems&) {
    // A battle whose template was missing has no object to end.
    if (engine::SceneObject* object = mapObject.Get())
        object->Destroy();
}

} // namespace GameSystems
