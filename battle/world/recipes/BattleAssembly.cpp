/*
 * Hooks the battle's scene components, its camera service and its systems into their registries in
 * one call. The two walk systems go in only where no maker is set yet, so one registered earlier
 * under the same name wins.
 */
#include "battle/world/recipes/BattleAssembly.h"

#include "battle/world/GameRootSystems.h"
#include "battle/world/GameService.h"
#include "battle/world/anim/PrefabContent.h"
#include "battle/world/camera/CameraDrakEffect.h"
#include "battle/world/camera/CameraService.h"
#include "battle/world/camera/CameraSystem.h"
#include "battle/world/input/MobileJoystick.h"
#include "battle/world/map/MapComponent.h"
#include "battle/world/recipes/BattleWalk.h"

void RegisterBattleAssembly() {
    MapComponent::Register();
    PrefabContent::Register();
    CameraDrakEffect::Register();
    InputBehaviour::Register();
    // Only a maker is handed over; the service is built when that maker is called.
    GameService::SetMaker(GameService::Slot::CameraService, [] { return std::make_unique<CameraService>(); });
    GameRootSystems::SetMaker("CameraSystem", [] { return std::make_unique<GameSystems::CameraSystem>(); });
    // Until the hero and map rules take these places.
    if (!GameRootSystems::HasMaker("HeroSystem"))
        GameRootSystems::SetMaker("HeroSystem",
                                  [] { return std::make_unique<GameSystems::HeroWalkSystem>(); });
    if (!GameRootSystems::HasMaker("MapSystem"))
        GameRootSystems::SetMaker("MapSystem", [] { return std::make_unique<GameSystems::MapWalkSystem>(); });
}
