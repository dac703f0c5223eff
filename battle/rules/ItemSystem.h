#pragma once

#include "engine/ecs/Systems.h"
#include "shell/BattleEventStruct.h"

#include <glm/vec2.hpp>

#include <vector>

class HeroService;

namespace GameSystems {

// Every item's squared distance to the hero, measured in parallel chunks before the item pass.
class ItemJobSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

private:
    HeroService* heroService = nullptr;
    engine::ecs::Filter* filter = nullptr;
};

// Starts the flight to the hero of the items in pick range, pulled by a magnet or picked
// automatically, applies an item's effect when it arrives, and reports the items that carry an
// off-screen pointer.
class ItemSystem : public engine::ecs::System {
public:
    static constexpr float ITEM_MOVE_DURATION = 0.75f;
    static constexpr float ITEM_MOVE_AUTO_DURATION = 2.0f;
    static constexpr float ITEM_BACK_DISTANCE = 5.0f;
    static constexpr int kMaxTips = 32;

    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

    // The item's benefit, its analytics count and its sound.
    static void PickUp(int id);

private:
    engine::ecs::Filter* i_t_filter = nullptr;
    HeroService* heroService = nullptr;
    std::vector<GameEvents::BattleEventStruct::ItemTips> itemtips;
};

} // namespace GameSystems
