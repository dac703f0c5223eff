#pragma once

namespace engine {

class ComponentRegistry;

// Makes the animators, animations and their stand-ins nameable in object templates.
void RegisterAnimComponents(ComponentRegistry& registry);

} // namespace engine
