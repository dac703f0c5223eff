#pragma once

#include "engine/ecs/Systems.h"

class BulletService;

namespace GameSystems {

// Deletes finished bullet entities once their children are gone, ends the bullets that are used up
// (and, after a bomb, the blockable ones), and advances the others.
class BulletSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

private:
    engine::ecs::Filter* filter = nullptr;
    engine::ecs::Filter* d_filter = nullptr;
    BulletService* bulletService = nullptr;
};

} // namespace GameSystems
