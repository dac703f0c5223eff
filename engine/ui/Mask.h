#pragma once

#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <memory>

namespace engine {

class SceneObject;

// Limits what lies below it to its own rectangle: parts outside take no touches, and graphics
// wholly outside are not drawn.
class Mask : public ComponentOf<Mask> {
public:
    static std::unique_ptr<Component> FromSettings(const nlohmann::json&) { return std::make_unique<Mask>(); }
};

// Whether a world point lies inside every mask above the object.
bool InsideMasks(const SceneObject* object, glm::vec2 world);
// Whether some of the object's rectangle shows through every mask above it.
bool VisibleThroughMasks(const SceneObject* object);

} // namespace engine
