#pragma once

#include "engine/ecs/Systems.h"
#include "engine/scene/Handle.h"

#include <vector>

class Buff;

namespace GameSystems {

// Keeps the characters running: recomputes every live caster's attributes and runs its buffs,
// ends the buffs that are over after the pass, and deletes removed casters once their death
// display has run and nothing refers to them.
class CasterSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

private:
    engine::ecs::Filter* c_filter = nullptr;
    engine::ecs::Filter* c_d_filter = nullptr;
    std::vector<engine::Handle<Buff>> buffRemovePool;
    std::vector<engine::Handle<Buff>> walked;
};

} // namespace GameSystems
