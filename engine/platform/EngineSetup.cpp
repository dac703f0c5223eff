#include "engine/platform/EngineSetup.h"

#include "engine/anim/Register.h"
#include "engine/render/Register.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Register.h"

namespace engine {

void SetUpEngineLayers() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    RegisterRenderComponents(registry);
    RegisterUiComponents(registry);
    RegisterAnimComponents(registry);
    PlayableDirector::Register();
}

} // namespace engine
