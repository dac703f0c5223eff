/*
 * Turns a list of system names into a schedule that can be run. A registry shared by all schedules
 * maps each name to a function that makes the system; the constructor looks the names up in order,
 * adds the results, attaches the worlds and initialises everything. Replacing a maker therefore
 * affects only schedules built afterwards. Run and Destroy pass on to the built systems and do
 * nothing once these are gone.
 */
#include "battle/world/GameRootSystems.h"

#include "battle/world/GameService.h"
#include "battle/world/LifecycleSystems.h"
#include "battle/world/anim/SpriteAnimationSystems.h"
#include "battle/world/feedback/SoundSystem.h"
#include "battle/world/feedback/TextService.h"
#include "battle/world/feedback/TweenSystem.h"
#include "battle/world/physics/CollisionEventSystem.h"
#include "battle/world/physics/Physic2DSystem.h"
#include "battle/world/render/DrawSystems.h"

#include <map>

namespace {

using Makers = std::map<std::string, GameRootSystems::Maker, std::less<>>;

// Each call of the maker default-constructs a new S, so schedules never share a system instance.
template <typename S> GameRootSystems::Maker MakerOf() {
    return [] { return std::make_unique<S>(); };
}

// The order of these entries has no effect on the run order, which comes from the constructor's
// `order`.
Makers DefaultMakers() {
    return Makers{{"FirstRunSystem", MakerOf<GameSystems::FirstRunSystem>()},
                  {"DelaySystem", MakerOf<GameSystems::DelaySystem>()},
                  {"Physic2DSystem", MakerOf<GameSystems::Physic2DSystem>()},
                  {"CollisionEventSystem", MakerOf<GameSystems::CollisionEventSystem>()},
                  {"FollowSystem", MakerOf<GameSystems::FollowSystem>()},
                  {"MatrixSystem", MakerOf<GameSystems::MatrixSystem>()},
                  {"DeleteEntitySystem", MakerOf<GameSystems::DeleteEntitySystem>()},
                  {"SpriteAnimationSystem", MakerOf<GameSystems::SpriteAnimationSystem>()},
                  {"SpriteAnimationJobSystem", MakerOf<GameSystems::SpriteAnimationJobSystem>()},
                  {"TweenSystem", MakerOf<GameSystems::TweenSystem>()},
                  {"SoundSystem", MakerOf<GameSystems::SoundSystem>()},
                  {"TextSystem", MakerOf<GameSystems::TextSystem>()},
                  {"DrawObjectSystem", MakerOf<GameSystems::DrawObjectSystem>()},
                  {"DrawSpriteInstanceSystem", MakerOf<GameSystems::DrawSpriteInstanceSystem>()},
                  {"DrawSpriteSingleSystem", MakerOf<GameSystems::DrawSpriteSingleSystem>()}};
}

// Built on first use, so a maker can be set even during static initialisation.
Makers& TheMakers() {
    static Makers makers = DefaultMakers();
    return makers;
}

} // namespace

// Replaces or adds an entry. An empty maker switches the system off: HasMaker then returns false
// and the constructor passes over the name.
void GameRootSystems::SetMaker(std::string_view systemName, Maker maker) {
    TheMakers()[std::string(systemName)] = std::move(maker);
}

bool GameRootSystems::HasMaker(std::string_view systemName) {
    auto it = TheMakers().find(systemName);
    return it != TheMakers().end() && it->second;
}

void GameRootSystems::ResetMakers() {
    TheMakers() = DefaultMakers();
}

// `customWorlds` must contain a world named "mainWorld"; the systems are built on it.
GameRootSystems::GameRootSystems(const CustomWorlds& customWorlds, GameService& shared,
                                 std::span<const std::string_view> order) {
    engine::ecs::World* mainWorld = nullptr;
    for (const auto& [name, world] : customWorlds) {
        if (name == "mainWorld") {
            mainWorld = &world->Inner();
        }
    }
    systems = std::make_unique<engine::ecs::Systems>(*mainWorld, shared);
    const Makers& makers = TheMakers();
    for (std::string_view name : order) {
        auto it = makers.find(name);
        // A name without a usable maker is skipped without a log entry and the rest keep their
        // order: A, X, B with X unknown runs as A, B.
        if (it != makers.end() && it->second) {
            systems->Add(it->second());
        }
    }
    // The other worlds are attached under their exact names before Init, so systems can already
    // find them there.
    for (const auto& [name, world] : customWorlds) {
        if (name != "mainWorld") {
            systems->AddWorld(world->Inner(), name);
        }
    }
    systems->Init();
}

// Does nothing more if Destroy was called before, since `systems` is null by then.
GameRootSystems::~GameRootSystems() {
    GameRootSystems::Destroy();
}

void GameRootSystems::Run() {
    if (systems) {
        systems->Run();
    }
}

void GameRootSystems::Destroy() {
    if (systems) {
        systems->Destroy();
        systems.reset();
    }
}
