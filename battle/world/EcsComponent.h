#pragma once

#include "battle/world/CustomWorld.h"
#include "battle/world/GameRootSystems.h"
#include "battle/world/GameService.h"
#include "engine/core/FrameLoop.h"

#include <memory>
#include <optional>

// The battle host: creates the battle's worlds, services and schedules, runs the schedules from
// the frame loop, and tears it all down again. One at a time.
class EcsComponent {
public:
    // The battle starts from the stored record, read when it is set up.
    EcsComponent();
    // The battle starts from `outSide`: what the lobby hands over, or a battle to resume.
    explicit EcsComponent(AttributeBridge::OutSideAttributeInfo outSide);
    ~EcsComponent();
    EcsComponent(const EcsComponent&) = delete;
    EcsComponent& operator=(const EcsComponent&) = delete;

    // The live host, or null.
    static EcsComponent* Instance() { return instance; }

    // Builds and starts the battle; the frame loop drives it from then on.
    void SetUp();
    void Update();
    void LateUpdate();
    void FixedUpdate();
    // Tears the battle down; harmless when there is nothing to tear down.
    void Clear();

    CustomWorld* MainCustomWorld() const { return mainCustomWorld; }
    const CustomWorlds& GetCustomWorlds() const { return customWorlds; }
    GameService* GetGameService() const { return gameService.get(); }
    UpdateSystems* GetUpdateSystems() const { return updateSystems.get(); }
    FixedUpdateSystems* GetFixedUpdateSystems() const { return fixedUpdateSystems.get(); }
    LatedUpdateSystems* GetLateUpdateSystems() const { return lateUpdateSystems.get(); }

private:
    static inline EcsComponent* instance = nullptr;

    CustomWorld* mainCustomWorld = nullptr;
    CustomWorlds customWorlds;
    std::unique_ptr<UpdateSystems> updateSystems;
    std::unique_ptr<FixedUpdateSystems> fixedUpdateSystems;
    std::unique_ptr<LatedUpdateSystems> lateUpdateSystems;
    std::optional<AttributeBridge::OutSideAttributeInfo> outSideAttributeInfo;
    std::unique_ptr<GameService> gameService;
    engine::Hook updateHook_;
    engine::Hook lateHook_;
    engine::Hook fixedHook_;
};
