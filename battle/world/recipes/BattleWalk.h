#pragma once

#include "engine/ecs/Systems.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

#include <glm/vec2.hpp>

#include <cstdint>

// Stand-ins for the hero and map rules until they exist: the map of the battle's row is laid
// down and re-tiled around the hero, and the hero walks where the joystick points.
namespace GameSystems {

// In the hero system's place: makes the hero and moves its body where the stick points.
class HeroWalkSystem : public engine::ecs::System {
public:
    // World units per second when the hero has no move speed of its own.
    static constexpr float Speed = 4.0f;

    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;
    void Destroy(engine::ecs::Systems& systems) override;

    int Hero() const { return hero; }

private:
    int hero = -1;
    glm::vec2 direction{0.0f};
    std::uint64_t listener = 0;
};

// In the map system's place: re-tiles around the hero and keeps map-limited bodies inside.
class MapWalkSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;
    void Destroy(engine::ecs::Systems& systems) override;

private:
    engine::ecs::Filter* heroFilter = nullptr;
    engine::ecs::Filter* limitFilter = nullptr;
    engine::Handle<engine::SceneObject> mapObject;
};

} // namespace GameSystems
