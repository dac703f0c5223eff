#pragma once

namespace engine {

class ComponentRegistry;

// Makes the camera nameable in object templates.
void RegisterViewComponents(ComponentRegistry& registry);

} // namespace engine
