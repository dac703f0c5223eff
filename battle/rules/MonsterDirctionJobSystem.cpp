/*
 * Computes for each chasing monster the direction toward the hero, which MonsterNormal later reads
 * for its movement. Run copies the hero's position into a job together with views of both pools,
 * and RunJob hands it chunks of entity ids.
 */
#include "battle/rules/MonsterDirctionJobSystem.h"

#include "battle/rules/HeroService.h"
#include "battle/world/Components.h"
#include "battle/world/GameService.h"
#include "engine/ecs/Job.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

using GameComponents::Common::TransformComponent;
using GameComponents::Element::MonsterComponent;
using GameComponents::Element::MonsterDirectionComponent;

// Blends the snapped direction q with the exact one u by weight w; roundThr divides, so it must
// not be 0. With roundThr 1, an offset of (3, 4) has w = 0 and gives (1, 1), normalised to about
// (0.71, 0.71). An offset of (0.6, 0.8) has w = 0.5 and gives (0.8, 0.9), normalised to about
// (0.66, 0.75).
glm::vec2 ChaseDirection(glm::vec2 position, glm::vec2 heroPosition, float roundThr) {
    const glm::vec2 offset = heroPosition - position;
    const float distanceSqr = glm::dot(offset, offset);
    if (distanceSqr <= 0.0f) {
        return glm::vec2(0.0f);
    }
    const glm::vec2 u = offset / std::sqrt(distanceSqr);
    const float w = 1.0f - std::min(distanceSqr * 0.5f, 1.0f);
    // Halves go to the even neighbour under the default rounding mode.
    const glm::vec2 q(roundThr * std::nearbyint(u.x / roundThr), roundThr * std::nearbyint(u.y / roundThr));
    const glm::vec2 v = q + w * (u - q);
    const float length = glm::length(v);
    return length > 0.0f ? v / length : glm::vec2(0.0f);
}

void MonsterDirctionJob::Execute(std::span<const int> entities) const {
    for (int entity : entities) {
        MonsterDirectionComponent& chase = directions[entity];
        chase.direction = ChaseDirection(transforms[entity].position, HeroPosition, chase.roundThr);
        // Holds the length of the direction, not a square: about 1 while chasing, 0 on top of the
        // hero.
        chase.speedSqr = glm::length(chase.direction);
    }
}

namespace GameSystems {

void MonsterDirctionJobSystem::Init(engine::ecs::Systems& systems) {
    engine::ecs::World& world = systems.GetWorld();
    filter = &world.GetFilter<MonsterComponent, TransformComponent, MonsterDirectionComponent>();
    transforms = &world.GetPool<TransformComponent>();
    directions = &world.GetPool<MonsterDirectionComponent>();
    if (const GameService* service = systems.GetShared<GameService>()) {
        heroService = service->GetService<HeroService>();
    }
}

void MonsterDirctionJobSystem::Run(engine::ecs::Systems&) {
    const MonsterDirctionJob job{heroService != nullptr ? heroService->heroPosition : glm::vec2(0.0f),
                                 transforms->View(), directions->View()};
    // The job is a local captured by reference, so RunJob must finish its chunks before it
    // returns.
    engine::ecs::RunJob(*filter, [&job](std::span<const int> chunk) { job.Execute(chunk); });
}

} // namespace GameSystems
