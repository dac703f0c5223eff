#pragma once

namespace engine {

class ComponentRegistry;

// Makes the camera nameable in object templates.
void RegisterRenderComponents(ComponentRegistry& registry);

} // namespace engine
