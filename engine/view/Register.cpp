/*
 * Lets templates create a camera by the name "Camera", through Camera::FromSettings.
 */
#include "engine/view/Register.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/view/Camera.h"

namespace engine {

void RegisterViewComponents(ComponentRegistry& registry) {
    registry.Register("Camera", Camera::FromSettings);
}

} // namespace engine
