#pragma once

namespace engine {

class ComponentRegistry;

// Makes the interface and animation components nameable in object templates.
void RegisterUiComponents(ComponentRegistry& registry);

} // namespace engine
