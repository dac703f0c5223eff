#pragma once

#include "engine/core/Result.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace engine {

// One node of an object template: {name, active, tag, transform or rect, components, children}.
struct TemplateNode {
    struct ComponentEntry {
        std::string type;
        nlohmann::json settings;
    };
    std::string name;
    std::string tag;
    // Another template whose root this node copies: its components and children come first, then
    // the node's own; the node's name, active state and given rect or transform win.
    std::string include;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::vec3 eulerAngles{0.0f}; // degrees
    glm::vec3 scale{1.0f};
    // A rect is handed to the "RectTransform" component type when one is registered.
    std::optional<nlohmann::json> rect;
    std::vector<ComponentEntry> components;
    std::vector<TemplateNode> children;
    bool hasTransform = false;
};

struct ObjectTemplate {
    std::string path;
    TemplateNode root;
};

// Parses a template; null with a logged error naming `path` when the JSON does not fit.
Result<ObjectTemplate> ParseObjectTemplate(const nlohmann::json& json, const std::string& path);

} // namespace engine
