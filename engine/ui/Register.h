#pragma once

namespace engine {

class ComponentRegistry;

// Makes the interface components nameable in object templates.
void RegisterUiComponents(ComponentRegistry& registry);

} // namespace engine
