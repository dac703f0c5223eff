#pragma once

#include "engine/scene/Component.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Component types that object templates may name, with a factory reading their settings.
// Each layer registers its own types from a function the program calls at its start.
class ComponentRegistry {
public:
    // Null from a factory means the settings were refused (it logs why).
    using Factory = std::function<std::unique_ptr<Component>(const nlohmann::json& settings)>;

    static ComponentRegistry& Instance();

    void Register(std::string type, Factory factory);
    bool Has(std::string_view type) const;
    // Null, with a logged error, for an unknown type or refused settings.
    std::unique_ptr<Component> Create(std::string_view type, const nlohmann::json& settings) const;

private:
    ComponentRegistry() = default;
    std::map<std::string, Factory, std::less<>> factories_;
};

} // namespace engine
