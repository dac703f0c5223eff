#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/ecs/Systems.h"
#include "engine/render/Texture.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>

// Stand-ins for the hero and map rules until they exist: the map of the battle's row is laid
// down and re-tiled around the hero, and the hero walks where the joystick points.
namespace GameSystems {

// In the hero system's place.
class HeroWalkSystem : public engine::ecs::System {
public:
    // World units per second at full stick.
    static constexpr float Speed = 4.0f;

    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;
    void Destroy(engine::ecs::Systems& systems) override;

    int Hero() const { return hero; }

private:
    void Draw() const;

    int hero = -1;
    float normal = 0.0f;
    glm::vec2 direction{0.0f};
    std::uint64_t listener = 0;
    std::shared_ptr<const engine::Sprite> marker;
    engine::Hook draw;
};

// In the map system's place.
class MapWalkSystem : public engine::ecs::System {
public:
    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;
    void Destroy(engine::ecs::Systems& systems) override;

private:
    engine::ecs::Filter* heroFilter = nullptr;
    engine::Handle<engine::SceneObject> mapObject;
};

} // namespace GameSystems
