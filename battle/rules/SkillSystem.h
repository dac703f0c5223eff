#pragma once

#include "engine/ecs/Systems.h"

namespace GameSystems {

// Drives the skill entities while the battle clock runs: deletes those marked for removal once
// their children are gone, updates the others and marks those whose skill has ended.
class SkillSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

private:
    engine::ecs::Filter* filter = nullptr;
    engine::ecs::Filter* s_d_filter = nullptr;
};

} // namespace GameSystems
