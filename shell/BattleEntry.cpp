/*
 * Runs one battle from entry to exit. OnEnter publishes a scene object pool, then hands this
 * object to a loading handler both as the source of steps and as a listener. The steps from
 * CollectTask fill sprite content, pooled prefabs and UI, map and timeline assets from the
 * configuration tables, so ConfigMgr must be loaded first. OnTaskFinish creates the host, and the
 * game start event then opens the main window. OnLeave undoes this, starting with the lifetime
 * whose token the loading and the host start were given.
 */
#include "shell/BattleEntry.h"

#include "battle/world/Components.h"
#include "battle/world/EcsComponent.h"
#include "battle/world/anim/CurveMgr.h"
#include "battle/world/anim/FrameContent.h"
#include "battle/world/recipes/BattleAssembly.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/scene/SceneObjectPool.h"
#include "shell/ConfigMgr.h"
#include "shell/GameEvents.h"
#include "ui/battle/BattleLoadingView.h"
#include "ui/battle/MainBattleView.h"
#include "ui/core/UIMgr.h"

#include <array>

namespace GameEntry {

namespace {

using GameComponents::Common::GameObjectComponent;

void LoadUI() {
    // Static, so the strings are built on the first battle only and reused by later ones.
    static const std::array<std::string, 4> layouts{
        "Prefab/UI/Battle/MainBattleView", "Prefab/UI/Battle/SelectSkillView",
        "Prefab/UI/Battle/SkillTrainView", "Prefab/UI/Battle/StatisticsView"};
    engine::Assets::Instance().Preload(engine::Assets::Kind::Template, layouts);
}

// The host builds the battle at its start, a frame after it is made.
engine::Routine StartHost(EcsComponent* host) {
    // The host pointer is not owned here, so the host must outlive this wait; OnLeave resets the
    // lifetime before it destroys the host.
    co_await engine::WaitFrame();
    host->SetUp();
}

} // namespace

BattleEntry::BattleEntry() = default;

BattleEntry::~BattleEntry() = default;

void BattleEntry::OnEnter() {
    FrameContentMgr::Instance().Active();
    CurveMgr::Instance().Active();
    objectPool = std::make_unique<engine::SceneObjectPool>();
    // Components reach the pool through this static raw pointer, while the entry keeps ownership;
    // OnLeave must clear it before the pool goes.
    GameObjectComponent::ObjectPool = objectPool.get();
    RegisterBattleAssembly();
    auto* loadingView = UIMgr::Instance().ShowWindow<GameUI::BattleLoadingView>();
    GameLoading::LoadingHandler handler;
    handler.CollectTask(*this);
    handler.AddListener(*this);
    // Without a loading window the battle still loads, only with one listener fewer.
    if (loadingView != nullptr)
        handler.AddListener(*loadingView);
    handler.Start(lifetime.Token());
}

std::vector<engine::Routine> BattleEntry::CollectTask() {
    const GameConfig::Tables& tables = ConfigMgr::Instance().Tables();
    std::vector<engine::Routine> steps;
    // The steps keep a reference to the tables beyond this call. It stays valid because a loaded
    // ConfigMgr returns early from Active and so keeps the same Tables object.
    steps.push_back(GameLoading::OneFrameStep(
        [this, &tables] { LoadRows(GameDefine::ResourcePath::Item, tables.InItem()); }));
    steps.push_back(GameLoading::OneFrameStep(
        [this, &tables] { LoadRows(GameDefine::ResourcePath::Bullet, tables.InBullet()); }));
    steps.push_back(GameLoading::OneFrameStep(
        [this, &tables] { LoadRows(GameDefine::ResourcePath::Follower, tables.InFollower()); }));
    // The stored battle information is read when the step runs, not when the steps are collected.
    steps.push_back(GameLoading::OneFrameStep(
        [this] { LoadMapAndMonster(AttributeBridge::OutSideAttributeInfo::LoadStored().EchoInfo); }));
    steps.push_back(GameLoading::OneFrameStep(LoadUI));
    return steps;
}

template <typename Table> void BattleEntry::LoadRows(GameDefine::ResourcePath path, const Table& table) {
    for (const auto* row : table.DataList())
        LoadRes(path, row->Res);
}

void BattleEntry::LoadRes(GameDefine::ResourcePath path, const GameConfig::Struct::Resource& resource) {
    const std::string name = GameDefine::ResourcePathDefine::GetResourcePath(path, resource.ID);
    // Only these two resource types are warmed here; a row of another type passes through without
    // effect.
    switch (resource.Type) {
    case GameConfig::Enum::ResourceType::FRAME:
        FrameContentMgr::Instance().LoadSpriteContent(name);
        break;
    case GameConfig::Enum::ResourceType::PREFAB:
        if (!objectPool)
            break;
        // Taking an object and returning it at once leaves an instance in the pool for the first
        // spawn; a null result has nothing to return.
        if (engine::SceneObject* warmed = objectPool->Get(name))
            objectPool->Return(warmed);
        break;
    }
}

void BattleEntry::LoadMapAndMonster(const AttributeBridge::BattleEchoInfo& echo) {
    const GameConfig::Tables& tables = ConfigMgr::Instance().Tables();
    int mapId = 0;
    // The chapter number is looked up in a different table for each battle type, so the same
    // number can lead to different maps.
    switch (echo.Type) {
    case AttributeBridge::BattleType::MainLine:
        mapId = tables.TbChapterMain().Get(echo.Chapter).MapID;
        break;
    case AttributeBridge::BattleType::Challenge:
        mapId = tables.TbChallenge().Get(echo.Chapter).MapID;
        break;
    default:
        // Other battle types warm no map, monsters or timeline, and the remaining steps still run.
        return;
    }
    const auto& map = tables.InMap().Get(mapId);
    for (const auto& group : map.MonsterGroups)
        LoadRes(GameDefine::ResourcePath::Monster, tables.InMonster().Get(group.ID).Res);
    const std::string layout = "Map/" + map.ResourceID;
    // The timeline path carries its extension while the layout path has none: a timeline id "7"
    // gives "TimeLine/7.json", a map id "7" gives "Map/7".
    const std::string timeline = "TimeLine/" + map.TimeLineResourceID + ".json";
    engine::Assets::Instance().Preload(engine::Assets::Kind::Template, std::span(&layout, 1));
    engine::Assets::Instance().Preload(engine::Assets::Kind::Json, std::span(&timeline, 1));
}

void BattleEntry::OnTaskFinish() {
    // Subscribed before the host exists, so a start event raised while the host sets up is not
    // missed.
    gameStartSubscription = engine::EventBus::Instance().Subscribe(GameEvents::BattleEvent::Get().OnGameStart,
                                                                   [this] { OnGameStart(); });
    host = std::make_unique<EcsComponent>();
    engine::Routines::Start(StartHost(host.get()), lifetime.Token());
}

void BattleEntry::OnGameStart() {
    // Dropping the subscription makes this a one-time reaction: a second start event does not show
    // the window again.
    gameStartSubscription.Reset();
    UIMgr::Instance().ShowWindow<GameUI::MainBattleView>();
}

void BattleEntry::OnLeave() {
    // Goes first, while the host that StartHost points at still exists.
    lifetime.Reset();
    gameStartSubscription.Reset();
    if (host) {
        host->Clear();
        host.reset();
    }
    FrameContentMgr::Instance().Release();
    if (objectPool) {
        objectPool->Clear();
        // The static may already point at another pool; it is cleared only while it still refers
        // to the one destroyed here.
        if (GameObjectComponent::ObjectPool == objectPool.get())
            GameObjectComponent::ObjectPool = nullptr;
        objectPool.reset();
    }
    engine::ObjectPool::Shared().Clear();
}

} // namespace GameEntry
