#pragma once

#include "engine/ecs/Filter.h"
#include "engine/ecs/Pool.h"
#include "engine/ecs/Systems.h"

#include <glm/vec2.hpp>

#include <span>

class HeroService;

namespace GameComponents::Common {
struct TransformComponent;
}
namespace GameComponents::Element {
struct MonsterDirectionComponent;
}

// Far from the hero the way toward it snapped to steps of `roundThr`; within sqrt(2) units it
// blends into the exact way. Unit length, or (0, 0) on top of the hero.
glm::vec2 ChaseDirection(glm::vec2 position, glm::vec2 heroPosition, float roundThr);

// One run of the chase job over a chunk of monsters; each writes only its own component.
struct MonsterDirctionJob {
    glm::vec2 HeroPosition{0.0f};
    engine::ecs::DenseView<GameComponents::Common::TransformComponent> transforms;
    engine::ecs::DenseView<GameComponents::Element::MonsterDirectionComponent> directions;
    void Execute(std::span<const int> entities) const;
};

namespace GameSystems {

// The chase directions of every chasing monster, on worker threads in chunks of 1024.
class MonsterDirctionJobSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;

private:
    engine::ecs::Filter* filter = nullptr;
    engine::ecs::Pool<GameComponents::Common::TransformComponent>* transforms = nullptr;
    engine::ecs::Pool<GameComponents::Element::MonsterDirectionComponent>* directions = nullptr;
    HeroService* heroService = nullptr;
};

} // namespace GameSystems
