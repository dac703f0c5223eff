#pragma once

#include "engine/core/Lifetime.h"
#include "engine/ecs/Filter.h"
#include "engine/ecs/Systems.h"

#include <glm/vec2.hpp>

#include <cstdint>

class HeroService;

namespace GameSystems {

// The player's hero: made when the systems start, steered by the joystick, followed by the hero
// service each frame, and revived or failed after its death.
class HeroSystem : public engine::ecs::System {
public:
    static constexpr float kDeathFollowUp = 1.0f;

    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;
    void Destroy(engine::ecs::Systems& systems) override;

    void OnInput(float normal, glm::vec2 direction);

private:
    void OnLifeChange(bool alive);
    void DeathFollowUp();

    engine::ecs::Filter* filter = nullptr;
    HeroService* heroService = nullptr;
    int heroMoveState = 0;
    int heroIdleState = 0;
    int heroDieState = 0;
    std::uint64_t inputListener = 0;
    // The life listener and the death follow-up outlive no system.
    engine::Lifetime life;
};

} // namespace GameSystems
