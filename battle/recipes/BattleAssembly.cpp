/*
 * Fills the registries the battle is later built from: scene components by name, services by enum
 * slot and systems by text key. No service or system is built here. The lambdas are stored as
 * makers that capture nothing and return a fresh object in a unique_ptr, so two battles made from
 * them share no instance through this code. A service or system added to the battle needs its own
 * line here beside its class.
 */
#include "battle/recipes/BattleAssembly.h"

#include "battle/rules/BulletService.h"
#include "battle/rules/BulletSystem.h"
#include "battle/rules/CasterSystem.h"
#include "battle/rules/EffectService.h"
#include "battle/rules/EffectSystem.h"
#include "battle/rules/GlobalService.h"
#include "battle/rules/HeroService.h"
#include "battle/rules/HeroSystem.h"
#include "battle/rules/ItemSystem.h"
#include "battle/rules/MapService.h"
#include "battle/rules/MapSystem.h"
#include "battle/rules/MonsterDirctionJobSystem.h"
#include "battle/rules/MonsterService.h"
#include "battle/rules/MonsterSystem.h"
#include "battle/rules/ProceDureSystem.h"
#include "battle/rules/SkillGroupService.h"
#include "battle/rules/SkillService.h"
#include "battle/rules/SkillSystem.h"

#include "battle/world/GameRootSystems.h"
#include "battle/world/GameService.h"
#include "battle/world/anim/AnimatorEvent.h"
#include "battle/world/anim/PrefabContent.h"
#include "battle/world/camera/CameraDrakEffect.h"
#include "battle/world/camera/CameraService.h"
#include "battle/world/camera/CameraSystem.h"
#include "battle/world/input/MobileJoystick.h"
#include "battle/world/map/MapComponent.h"
#include "battle/world/map/SpriteBounds.h"
#include "engine/scene/ComponentRegistry.h"

// The registrations have to be in place before a template is loaded or a battle host asks for a
// slot or key, because both can find only what has been set by then.
void RegisterBattleAssembly() {
    MapComponent::Register();
    SpriteBounds::Register();
    PrefabContent::Register();
    // This maker drops the JSON it is handed, so fields written for an AnimatorEvent in a template
    // do not reach the new component through it.
    engine::ComponentRegistry::Instance().Register(
        "AnimatorEvent", [](const nlohmann::json&) { return std::make_unique<AnimatorEvent>(); });
    CameraDrakEffect::Register();
    InputBehaviour::Register();
    // Services are keyed by an enum, so a mistyped slot fails to compile.
    GameService::SetMaker(GameService::Slot::MapService, [] { return std::make_unique<MapService>(); });
    GameService::SetMaker(GameService::Slot::CameraService, [] { return std::make_unique<CameraService>(); });
    GameService::SetMaker(GameService::Slot::GlobalService, [] { return std::make_unique<GlobalService>(); });
    GameService::SetMaker(GameService::Slot::HeroService, [] { return std::make_unique<HeroService>(); });
    GameService::SetMaker(GameService::Slot::MonsterService,
                          [] { return std::make_unique<MonsterService>(); });
    GameService::SetMaker(GameService::Slot::SkillGroupService,
                          [] { return std::make_unique<SkillGroupService>(); });
    GameService::SetMaker(GameService::Slot::SkillService, [] { return std::make_unique<SkillService>(); });
    GameService::SetMaker(GameService::Slot::EffectService, [] { return std::make_unique<EffectService>(); });
    GameService::SetMaker(GameService::Slot::BulletService, [] { return std::make_unique<BulletService>(); });
    // Systems are keyed by plain text, which the compiler cannot check. The key has to match the
    // spelling used where the system is asked for, odd spellings such as "ProceDureSystem" and
    // "MonsterDirctionJobSystem" included.
    GameRootSystems::SetMaker("CameraSystem", [] { return std::make_unique<GameSystems::CameraSystem>(); });
    GameRootSystems::SetMaker("ProceDureSystem",
                              [] { return std::make_unique<GameSystems::ProceDureSystem>(); });
    GameRootSystems::SetMaker("MapSystem", [] { return std::make_unique<GameSystems::MapSystem>(); });
    GameRootSystems::SetMaker("HeroSystem", [] { return std::make_unique<GameSystems::HeroSystem>(); });
    GameRootSystems::SetMaker("BulletSystem", [] { return std::make_unique<GameSystems::BulletSystem>(); });
    GameRootSystems::SetMaker("EffectSystem", [] { return std::make_unique<GameSystems::EffectSystem>(); });
    GameRootSystems::SetMaker("CasterSystem", [] { return std::make_unique<GameSystems::CasterSystem>(); });
    GameRootSystems::SetMaker("SkillSystem", [] { return std::make_unique<GameSystems::SkillSystem>(); });
    // ItemJobSystem and ItemSystem are two separate classes under two keys; setting one does not
    // provide the other.
    GameRootSystems::SetMaker("ItemJobSystem", [] { return std::make_unique<GameSystems::ItemJobSystem>(); });
    GameRootSystems::SetMaker("ItemSystem", [] { return std::make_unique<GameSystems::ItemSystem>(); });
    GameRootSystems::SetMaker("MonsterDirctionJobSystem",
                              [] { return std::make_unique<GameSystems::MonsterDirctionJobSystem>(); });
    GameRootSystems::SetMaker("MonsterSystem", [] { return std::make_unique<GameSystems::MonsterSystem>(); });
}
