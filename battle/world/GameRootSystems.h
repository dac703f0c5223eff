#pragma once

#include "battle/world/CustomWorld.h"
#include "engine/ecs/Systems.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class GameService;

// Base of the three schedules: one system list over the main world, with the service container as
// shared object and the other worlds attached by name.
class GameRootSystems {
public:
    using Maker = std::function<std::unique_ptr<engine::ecs::System>()>;

    // What a system place of the schedules creates, by system name; a place whose system has no
    // maker stays empty. The lifecycle systems are registered by default.
    static void SetMaker(std::string_view systemName, Maker maker);
    static bool HasMaker(std::string_view systemName);
    static void ResetMakers();

    virtual ~GameRootSystems();
    GameRootSystems(const GameRootSystems&) = delete;
    GameRootSystems& operator=(const GameRootSystems&) = delete;

    engine::ecs::Systems& InnerSystems() const { return *systems; }
    void Run();
    // Destroy steps run from the last system to the first; then the list is dropped.
    virtual void Destroy();

protected:
    // Builds the list in the order of `order`, attaches the other worlds, then runs PreInit and Init.
    GameRootSystems(const CustomWorlds& customWorlds, GameService& shared,
                    std::span<const std::string_view> order);

private:
    std::unique_ptr<engine::ecs::Systems> systems;
};

class UpdateSystems : public GameRootSystems {
public:
    static constexpr std::string_view Order[] = {"FirstRunSystem",
                                                 "ProceDureSystem",
                                                 "DelaySystem",
                                                 "SpriteAnimationSystem",
                                                 "SpriteAnimationJobSystem",
                                                 "TweenSystem",
                                                 "MonsterDirctionJobSystem",
                                                 "MonsterSystem",
                                                 "Physic2DSystem",
                                                 "HeroSystem",
                                                 "ItemJobSystem",
                                                 "ItemSystem",
                                                 "CollisionEventSystem",
                                                 "BulletSystem",
                                                 "EffectSystem",
                                                 "SkillSystem",
                                                 "CasterSystem",
                                                 "FollowSystem",
                                                 "SoundSystem"};
    UpdateSystems(const CustomWorlds& customWorlds, GameService& shared)
        : GameRootSystems(customWorlds, shared, Order) {}
    void Destroy() override { GameRootSystems::Destroy(); }
};

class FixedUpdateSystems : public GameRootSystems {
public:
    FixedUpdateSystems(const CustomWorlds& customWorlds, GameService& shared)
        : GameRootSystems(customWorlds, shared, {}) {}
};

class LatedUpdateSystems : public GameRootSystems {
public:
    static constexpr std::string_view Order[] = {"TextSystem",
                                                 "MapSystem",
                                                 "MatrixSystem",
                                                 "DrawObjectSystem",
                                                 "CameraSystem",
                                                 "DrawSpriteInstanceSystem",
                                                 "DrawSpriteSingleSystem",
                                                 "DeleteEntitySystem"};
    LatedUpdateSystems(const CustomWorlds& customWorlds, GameService& shared)
        : GameRootSystems(customWorlds, shared, Order) {}
};
