/*
 * Maps type names to factories in one process-wide registry, so that Create can build a component
 * from a name and its JSON settings.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/core/Log.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Register(std::string type, Factory factory) {
    // Registering a name again replaces its earlier factory.
    factories_[std::move(type)] = std::move(factory);
}

bool ComponentRegistry::Has(std::string_view type) const {
    return factories_.find(type) != factories_.end();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view type,
                                                     const nlohmann::json& settings) const {
    auto it = factories_.find(type);
    if (it == factories_.end()) {
        log::Error("component type {} is not registered (its layer's registration was not called at start)",
                   type);
        return nullptr;
    }
    try {
        // A factory may throw on settings of the wrong type; the exception ends here as a logged
        // error and a null result.
        return it->second(settings);
    } catch (const std::exception& error) {
        log::Error("component type {}: bad settings: {}", type, error.what());
        return nullptr;
    }
}

} // namespace engine
