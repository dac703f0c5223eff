/*
 * Binds the component name "Camera" to the factory that builds one from JSON settings.
 */
#include "engine/render/Register.h"

#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register("Camera", Camera::FromSettings);
}

} // namespace engine
