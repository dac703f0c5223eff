#pragma once

#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"

class MapService;

namespace GameSystems {

// Late each frame: the map's tiles follow the hero, map-spawned items and box monsters wrap back
// into the map, and the hero and monsters stay inside the map and the boss fence.
class MapSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

private:
    MapService* mapService = nullptr;
    engine::ecs::Filter* heroFilter = nullptr;
    engine::ecs::Filter* filter = nullptr;
    engine::ecs::Filter* t_m_c_filter = nullptr;
};

} // namespace GameSystems
