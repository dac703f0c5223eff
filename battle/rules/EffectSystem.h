#pragma once

#include "engine/ecs/Systems.h"

namespace GameSystems {

// Drives the effect entities: deletes those marked for removal once their children are gone, and
// updates and ends the others.
class EffectSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

private:
    engine::ecs::Filter* filter = nullptr;
    engine::ecs::Filter* e_d_filter = nullptr;
};

} // namespace GameSystems
