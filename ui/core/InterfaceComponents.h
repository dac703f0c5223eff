#pragma once

namespace engine {
class ComponentRegistry;
}

// Makes the game's interface components nameable in layouts.
void RegisterInterfaceComponents(engine::ComponentRegistry& registry);
