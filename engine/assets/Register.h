#pragma once

namespace engine {

class ComponentRegistry;

// Makes the components whose settings name assets nameable in object templates: the sprite renderer,
// {"sprite": [atlas name, sprite name], "sortingOrder"}, whose sprite is found in the cache (one that
// cannot be found is a logged error and draws nothing).
void RegisterAssetComponents(ComponentRegistry& registry);

} // namespace engine
