#include "battle/world/recipes/BattleWalk.h"

#include "battle/world/GameMgr.h"
#include "battle/world/GameService.h"
#include "battle/world/input/MobileJoystick.h"
#include "battle/world/map/MapComponent.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "shell/ConfigMgr.h"

#include <glm/gtc/matrix_transform.hpp>

#include <exception>
#include <string>

namespace GameSystems {

using GameComponents::Common::DirtyComponent;
using GameComponents::Common::TransformComponent;
using GameComponents::Element::PlayerComponent;

namespace {

// The map row's template name of the battle to come; the first map when the chapter has none.
std::string MapResource(const GameService* service) {
    const GameConfig::Tables& tables = ConfigMgr::Instance().Tables();
    try {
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
    GameMgr& mgr = GameMgr::Instance();
    hero = mgr.World().NewEntity();
    auto& transform = mgr.Pool().TransformPool->Add(hero);
    transform.position = glm::vec2(0.0f);
    transform.scale = glm::vec2(1.0f);
    mgr.Pool().PlayerPool->Add(hero).id = 1;
    mgr.Pool().PlayerPool->Get(hero).entity = hero;
    listener = InputBehaviour::inputEvent.Combine([this](float n, glm::vec2 d) {
        normal = n;
        direction = d;
    });
    marker = engine::Assets::Instance().LoadSprite("Map/Ground", "hero");
    draw = engine::FrameLoop::Instance().AddHook(engine::FramePhase::Render, [this] { Draw(); });
}

void HeroWalkSystem::Run(engine::ecs::Systems&) {
    auto& transforms = *GameMgr::Instance().Pool().TransformPool;
    if (normal > 0.0f && transforms.Has(hero))
        transforms.Get(hero).position += direction * (normal * Speed * GameStatus::DeltaTime());
}

void HeroWalkSystem::Destroy(engine::ecs::Systems&) {
    InputBehaviour::inputEvent.Remove(listener);
    draw.Reset();
}

void HeroWalkSystem::Draw() const {
    engine::Renderer& renderer = engine::Renderer::Instance();
    auto& transforms = *GameMgr::Instance().Pool().TransformPool;
    const engine::Camera* camera = MapComponent::GroundCamera();
    if (!marker || camera == nullptr || !transforms.Has(hero))
        return;
    const glm::vec2 at = transforms.Get(hero).position;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(at, 0.0f));
    m = glm::scale(m, glm::vec3(glm::vec2(marker->width, marker->height) / 64.0f, 1.0f));
    renderer.DrawSprite(*camera, *marker, m, engine::Color::White(), {1, 1, 1, 0}, 10);
}

void MapWalkSystem::Init(engine::ecs::Systems& systems) {
    heroFilter = &systems.GetWorld().GetFilter<PlayerComponent, TransformComponent>(
        engine::ecs::Exclude<DirtyComponent>{});
    const std::string path = "Map/" + MapResource(systems.GetShared<GameService>());
    auto made = engine::Assets::Instance().LoadTemplate(path);
    if (!made) {
        engine::log::Error("battle map: the template {} is missing", path);
        return;
    }
    engine::SceneObject* object = engine::Scene::Main().Instantiate(*made);
    mapObject = object;
    GameMgr::Instance().AddGameObject({0.0f, 0.0f}, object, 0, false);
}

void MapWalkSystem::Run(engine::ecs::Systems&) {
    MapComponent* map = MapComponent::Current();
    if (map == nullptr || heroFilter->Count() == 0)
        return;
    map->Locate(GameMgr::Instance().Pool().TransformPool->Get(heroFilter->Dense()[0]).position);
}

void MapWalkSystem::Destroy(engine::ecs::Systems&) {
    if (engine::SceneObject* object = mapObject.Get())
        object->Destroy();
}

} // namespace GameSystems
