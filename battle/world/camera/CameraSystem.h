#pragma once

#include "engine/ecs/Systems.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

#include <glm/vec2.hpp>

class CameraService;
class MapComponent;

namespace GameSystems {

// Makes the battle camera, follows the hero inside the map, sizes the broadphase around the view
// and wraps camera-clamped entities around it.
class CameraSystem : public engine::ecs::System {
public:
    static constexpr const char* TemplatePath = "Camera/MainCamera";

    void Init(engine::ecs::Systems& systems) override;
    void Run(engine::ecs::Systems& systems) override;
    void Destroy(engine::ecs::Systems& systems) override;

    // Where the camera goes for a hero at `target`: clamped to the map box on bounded axes.
    static glm::vec2 Clamp(glm::vec2 target, glm::vec2 halfSize, const MapComponent* map);
    // An entity beyond the wrap square around the view comes back on the opposite side.
    static glm::vec2 Wrap(glm::vec2 position, glm::vec2 cameraPosition, float halfHeight);

private:
    CameraService* cameraService = nullptr;
    engine::ecs::Filter* heroFilter = nullptr;
    engine::ecs::Filter* clampFilter = nullptr;
    engine::Handle<engine::SceneObject> cameraObject;
};

} // namespace GameSystems
