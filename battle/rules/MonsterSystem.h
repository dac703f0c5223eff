#pragma once

#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"

class HeroService;
class MapService;
class MonsterService;
class StatisticsService;
class CameraService;
class EffectService;

namespace GameSystems {

// Updates every monster, turns the disabled ones into deaths with drops and kill counts, applies
// the kill-all and bomb flags for one frame, counts the living and locks the hero on to the
// nearest monster within the camera's half height.
class MonsterSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

private:
    engine::ecs::Filter* filter = nullptr;
    HeroService* heroService = nullptr;
    MapService* mapService = nullptr;
    MonsterService* monsterService = nullptr;
    StatisticsService* statisticsService = nullptr;
    CameraService* cameraService = nullptr;
    EffectService* effectService = nullptr;
};

} // namespace GameSystems
