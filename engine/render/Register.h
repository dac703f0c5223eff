#pragma once

namespace engine {

class ComponentRegistry;

// Makes the camera and the sprite renderer nameable in object templates.
void RegisterRenderComponents(ComponentRegistry& registry);

} // namespace engine
