/*
 * Fills the shared component registry with the view, UI, animation and asset types, registers the
 * playable director and connects audio to the asset cache.
 */
#include "engine/platform/EngineSetup.h"

#include "engine/anim/Register.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Register.h"
#include "engine/audio/Audio.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Register.h"
#include "engine/view/Register.h"

namespace engine {

void SetUpEngineLayers() {
    ComponentRegistry& registry = ComponentRegistry::Instance();
    RegisterViewComponents(registry);
    RegisterUiComponents(registry);
    RegisterAnimComponents(registry);
    RegisterAssetComponents(registry);
    PlayableDirector::Register();
    // Assets::Instance() is reached only when a clip is requested, not during setup.
    Audio::Instance().SetClipSource([](std::string_view path) { return Assets::Instance().LoadSound(path); });
}

} // namespace engine
