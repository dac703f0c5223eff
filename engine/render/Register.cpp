#include "engine/render/Register.h"

#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Register("Camera", Camera::FromSettings);
    registry.Register("SpriteRenderer", SpriteRenderer::FromSettings);
}

} // namespace engine
