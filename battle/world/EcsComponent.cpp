/*
 * Builds one battle, drives it from the frame loop and takes it apart again. SetUp creates the
 * worlds first, then the services, then the three schedules that work on both, and hooks the
 * schedules to the frame phases last. From then on each phase callback only passes control to its
 * schedule. Clear undoes this in an order that keeps whatever is still needed alive, and the
 * destructor calls it too.
 */
#include "battle/world/EcsComponent.h"

#include "battle/world/GameMgr.h"
#include "battle/world/GameProcedureDefine.h"
#include "battle/world/GameStatus.h"
#include "engine/core/Log.h"
#include "shell/GameEvents.h"

EcsComponent::EcsComponent() {
    if (instance != nullptr) {
        engine::log::Error("a second battle host was created; the first stays the one reached");
        return;
    }
    instance = this;
}

// The delegated constructor's early return ends only that constructor, so a second host still
// stores its `outSide` here although it is not registered as the instance.
EcsComponent::EcsComponent(AttributeBridge::OutSideAttributeInfo outSide) : EcsComponent() {
    outSideAttributeInfo = std::move(outSide);
}

EcsComponent::~EcsComponent() {
    Clear();
    // Only the registered host clears the pointer; destroying a rejected second one leaves the
    // first reachable.
    if (instance == this) {
        instance = nullptr;
    }
}

void EcsComponent::SetUp() {
    if (gameService) {
        engine::log::Error("battle host set up twice; the running battle is kept");
        return;
    }
    customWorlds.emplace_back("mainWorld",
                              std::make_unique<CustomWorld>("mainWorld", engine::ecs::WorldConfig{}));
    // The second world's name is spelled as the battle has always spelled it.
    customWorlds.emplace_back(
        "eventWolrd",
        std::make_unique<CustomWorld>("eventWolrd", engine::ecs::WorldConfig{512, 512, 256, 0, 256}));
    // The worlds are held by unique_ptr, so this pointer stays good even if the vector moves its
    // elements.
    mainCustomWorld = customWorlds.front().second.get();

    gameService = std::make_unique<GameService>(
        outSideAttributeInfo ? *outSideAttributeInfo : AttributeBridge::OutSideAttributeInfo::LoadStored());
    GameMgr::Instance().Active(mainCustomWorld->Inner(), *gameService);
    gameService->InitService();

    // Constructing a schedule already runs its systems' Init, which is why InitService comes
    // before and InitData after.
    updateSystems = std::make_unique<UpdateSystems>(customWorlds, *gameService);
    fixedUpdateSystems = std::make_unique<FixedUpdateSystems>(customWorlds, *gameService);
    lateUpdateSystems = std::make_unique<LatedUpdateSystems>(customWorlds, *gameService);

    gameService->InitData();

    auto& bus = engine::EventBus::Instance();
    const auto& events = GameEvents::BattleEvent::Get();
    bus.Send(events.ChangeProcedure, GameProcedure::GameProcedureDefine::Normal);
    bus.Send(events.OnGameStart);

    // Hooked last, so no frame callback can meet a half-built battle.
    auto& loop = engine::FrameLoop::Instance();
    updateHook_ = loop.AddHook(engine::FramePhase::Update, [this] { Update(); });
    lateHook_ = loop.AddHook(engine::FramePhase::LateUpdate, [this] { LateUpdate(); });
    fixedHook_ = loop.AddHook(engine::FramePhase::FixedUpdate, [this] { FixedUpdate(); });
}

void EcsComponent::Update() {
    if (updateSystems) {
        updateSystems->Run();
    }
}

void EcsComponent::LateUpdate() {
    if (lateUpdateSystems) {
        lateUpdateSystems->Run();
    }
}

void EcsComponent::FixedUpdate() {
    if (fixedUpdateSystems) {
        fixedUpdateSystems->Run();
    }
}

void EcsComponent::Clear() {
    updateHook_.Reset();
    lateHook_.Reset();
    fixedHook_.Reset();
    for (auto* schedule : {static_cast<GameRootSystems*>(updateSystems.get()),
                           static_cast<GameRootSystems*>(fixedUpdateSystems.get()),
                           static_cast<GameRootSystems*>(lateUpdateSystems.get())}) {
        if (schedule != nullptr) {
            schedule->Destroy();
        }
    }
    updateSystems.reset();
    fixedUpdateSystems.reset();
    lateUpdateSystems.reset();
    // Reached without a service when SetUp never ran or Clear already did, for instance in the
    // destructor after an explicit Clear; the game status and GameMgr are then left alone.
    if (!gameService) {
        return;
    }
    // The worlds go before the services: the resets that hand behaviours, attribute sets and
    // handlers back to the services then find them alive. No deferred action is queued meanwhile.
    GameStatus::IsOver = true;
    for (auto& [name, world] : customWorlds) {
        world->Destroy();
    }
    customWorlds.clear();
    mainCustomWorld = nullptr;
    gameService->Destroy();
    gameService.reset();
    // GameMgr goes after the worlds because its deletion listener reads its pools while they
    // delete their entities.
    GameMgr::Instance().Release();
}
